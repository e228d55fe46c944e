#pragma once
// LibraryChatterHidden: while it lives, what the process writes to stderr goes nowhere. The system's
// video and sound libraries write their own error chatter straight to stderr as SDL probes them (a
// display server that is not there, a machine without a sound card); the game says what matters in a
// line of its own once the probe has answered. Only the probes are wrapped, on the main thread: the
// game writes nothing meanwhile.

namespace qs {

class LibraryChatterHidden {
public:
    LibraryChatterHidden();
    ~LibraryChatterHidden();
    LibraryChatterHidden(const LibraryChatterHidden&) = delete;
    LibraryChatterHidden& operator=(const LibraryChatterHidden&) = delete;

private:
    int m_saved = -1;  // stderr as it was, restored at the end
};

}  // namespace qs
