#pragma once

// The tube's front material, set once at start-up; nothing changes it after.
void setFrontMaterial();
