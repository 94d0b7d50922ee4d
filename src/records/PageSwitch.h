#pragma once

// What the record procedures need of the window's pages: showing the entry area (1) or the
// work area (2), and clearing the entry controls for a new job.
class PageSwitch {
public:
    virtual ~PageSwitch() = default;
    virtual void showWorkFrames(int page) = 0;
    virtual void resetForm() = 0;
};
