#pragma once

#include <string>

// Sends file descriptor 2 to a temporary file from construction until
// finish(), which restores it and returns what was written there. Catches
// what libraries print with fprintf(stderr) or write(2) alike.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string finish();

  private:
    int saved_ = -1;
    int file_ = -1;
};
