/*
 * Appends this thread's last AtomicFileWriter failure text, when any, to the caller's message on a
 * new line.
 */
#include "core/util/FileWriteFailureText.h"

#include "platform/AtomicFileWriter.h"

std::string FileWriteFailureText::With(const std::string& message)
{
    const std::string why = AtomicFileWriter::LastFailure().text;
    return why.empty() ? message : message + "\n" + why;
}
