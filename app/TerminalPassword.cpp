/*
 * Reads one line from the controlling terminal with the echo switched off. While the echo is off,
 * ask stores the terminal and its saved settings in the shared globals and points SIGINT, SIGTERM
 * and SIGQUIT at restoreAndStop, which puts the settings back. Once the line is read, ask restores
 * the settings itself, resets the handlers and clears the globals. The bytes read are overwritten
 * before the buffer is let go.
 */
#include "TerminalPassword.h"

#include <QByteArray>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace TerminalPassword {

namespace {
// The terminal's settings while the echo is off, put back should the program be interrupted
// there: a shell must not be left without its echo.
int g_terminal = -1;
termios g_settings{};

void restoreAndStop(int signal)
{
    // g_terminal is -1 outside ask, so a signal at another time leaves the terminal alone.
    if (g_terminal >= 0)
        ::tcsetattr(g_terminal, TCSAFLUSH, &g_settings);
    // The default action is restored and the signal raised again, so the process ends with the
    // usual status for that signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        // A write error or a zero-length write ends the loop, leaving the prompt shown only in
        // part.
        if (written <= 0)
            return;
        done += written;
    }
}

// Overwrites what held the password before the memory is let go.
void wipe(QByteArray& bytes)
{
    // volatile keeps the zeroing stores from being dropped before clear() lets the memory go.
    volatile char* data = bytes.data();
    for (qsizetype k = 0; k < bytes.size(); ++k)
        data[k] = 0;
    bytes.clear();
}
} // namespace

std::optional<QString> ask(const QString& prompt)
{
    // /dev/tty is read rather than standard input, so redirected input never supplies the
    // password. Without a controlling terminal the open fails and the answer is none.
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    termios settings{};
    // When the settings cannot be read, the prompt is still written and the line is read with the
    // echo left as it is.
    const bool quiet = ::tcgetattr(terminal, &settings) == 0;
    if (quiet) {
        g_terminal = terminal;
        g_settings = settings;
        std::signal(SIGINT, restoreAndStop);
        std::signal(SIGTERM, restoreAndStop);
        std::signal(SIGQUIT, restoreAndStop);
        termios silent = settings;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // Canonical mode makes each read wait for a whole line.
        silent.c_lflag |= ICANON;
        ::tcsetattr(terminal, TCSAFLUSH, &silent);
    }
    writeAll(terminal, prompt.toUtf8());

    QByteArray line;
    bool ended = false;
    char byte = 0;
    // Input is capped at 4096 bytes; reaching the cap with no line end counts as no answer.
    while (line.size() < 4096) {
        const ssize_t got = ::read(terminal, &byte, 1);
        if (got <= 0)
            break;
        // Either line end completes the answer. End of input or a read error leaves ended false,
        // so the answer is none.
        if (byte == '\n' || byte == '\r') {
            ended = true;
            break;
        }
        line.append(byte);
    }
    if (quiet) {
        ::tcsetattr(terminal, TCSAFLUSH, &settings);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        g_terminal = -1;
    }
    // The echo was off, so the user's Enter was not shown; this newline moves the cursor on.
    writeAll(terminal, "\n");
    ::close(terminal);
    if (!ended) {
        wipe(line);
        return std::nullopt;
    }
    QString password = QString::fromUtf8(line);
    wipe(line);
    return password;
}

} // namespace TerminalPassword
