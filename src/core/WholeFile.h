#pragma once

#include "ScratchFile.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

// A file written whole or not at all, the one writer of every file the program exports. What is
// written goes into a scratch file beside the target (ScratchFile); every write is checked, and
// commit() puts the file under its name, in place of an earlier one, only when every byte
// reached the disk: all were written, the file was synced, and it is as long as what was
// written. Otherwise, and when the device is dropped without commit(), the scratch file is
// removed and a file of the target's name stays as it was.
//
// (QSaveFile of Qt 6.4 is not enough: its commit() reports success when the flush of its last
// buffer failed on a full disk, and puts the short file in place.)
class WholeFile : public QIODevice {
public:
    // A target that is a symbolic link is written where the link points.
    explicit WholeFile(const QString& target);
    ~WholeFile() override;

    QString target() const { return m_target; }
    // The scratch file, for a writer that opens it by its name (commitWrittenBy()).
    QString scratchPath() const { return m_scratch.path(); }

    // Makes the scratch file; only WriteOnly is taken. False with errorString() when it cannot.
    bool open(OpenMode mode) override;
    // Written in order, never sought.
    bool isSequential() const override { return true; }
    // Drops what was written, as cancel().
    void close() override;

    // Puts the file in place; false with errorString() when any byte did not reach the disk or
    // the rename failed, and then nothing is left of it.
    bool commit();
    // The same for a scratch file another writer filled by its name (the printer's PDF engine,
    // which does not tell of failed writes): whole says from what lies there whether it is
    // complete; no byte went through this device.
    bool commitWrittenBy(const std::function<bool(const QString& scratch)>& whole);
    // Files that belong together: each is checked and synced before the first is put in place.
    // On failure none is put in place (unless a rename itself fails, which leaves those before
    // it in place) and every scratch file is removed; error names the file.
    static bool commitAll(const std::vector<WholeFile*>& files, QString* error);
    // Removes the scratch file; the target is left as it was.
    void cancel();

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(const QString& reason);
    bool flushBuffer();
    // Everything written is on the disk: false with errorString() when not.
    bool finish(bool countedHere);
    bool putInPlace();

    QString m_target;
    ScratchFile m_scratch;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_failed = false;
};
