// What the user is told when a file could not be written: the caller's own message, then the
// writer's account of which file it was and why (AtomicFileWriter::LastFailure of this thread),
// so that a read-only file or a link that leads nowhere is named, not only "could not be saved".
#pragma once

#include <string>

class FileWriteFailureText {
public:
    // The message, and on a line of its own the last failed write's file and reason when this
    // thread's last write through the writer failed.
    static std::string With(const std::string& message);
};
