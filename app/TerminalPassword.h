#pragma once

#include <QString>
#include <optional>

// Asks for a password on the controlling terminal (/dev/tty, as libpq's own tools do), with the
// echo off, so that a command run from a shell can log in to a server that wants one. The answer
// is kept in memory only; none when there is no terminal (a script, a service) or no line came.
namespace TerminalPassword {

std::optional<QString> ask(const QString& prompt);

} // namespace TerminalPassword
