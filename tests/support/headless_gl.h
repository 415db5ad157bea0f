#pragma once

// A GL compatibility context with no window and no X server: EGL on Mesa's
// surfaceless platform, drawing into a pbuffer of the given size.
class HeadlessGL {
  public:
    HeadlessGL(int width, int height);
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    // False when no context could be made current; why() says which step failed.
    bool ok() const { return ok_; }
    const char* why() const { return why_; }

  private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    bool ok_ = false;
    const char* why_ = "";
};
