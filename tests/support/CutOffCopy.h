#pragma once

#include <QProcess>
#include <QString>

// A backup or a restore (cut_off_copy) started in a process of its own and held where its
// scratch file has just been made; kill() cuts it off there, as a kill or a power cut does.
// CUT_OFF_COPY names the program.
class CutOffCopy {
public:
    // mode "backup" (target: the folder) or "restore" (target: the backup file).
    CutOffCopy(const QString& mode, const QString& database, const QString& target)
    {
        m_process.start(QStringLiteral(CUT_OFF_COPY), {mode, database, target});
        m_pid = m_process.waitForStarted() ? m_process.processId() : 0;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) {
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("scratch "))
            m_scratch = QString::fromLocal8Bit(line.mid(8));
        else
            m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
    }
    ~CutOffCopy() { kill(); }
    CutOffCopy(const CutOffCopy&) = delete;
    CutOffCopy& operator=(const CutOffCopy&) = delete;

    // The scratch file the copy was writing; empty (and error() says why) when it did not start.
    QString scratch() const { return m_scratch; }
    QString error() const { return m_error; }
    qint64 pid() const { return m_pid; }

    // SIGKILL, and waits until the process is gone.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
    QString m_scratch;
    QString m_error;
    qint64 m_pid = 0;
};
