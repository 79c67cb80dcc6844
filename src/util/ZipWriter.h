#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

// Writes a zip archive of whole files, stored without compression, onto a device: what every system's archive
// tool opens. Qt has no public writer; the diagnostics archive needs no more than this. Entries and archive stay
// below 4 GiB (no zip64).
class ZipWriter {
public:
    explicit ZipWriter(QIODevice& out);

    // False once the device refused a write; later calls then do nothing.
    bool addFile(const QString& name, const QByteArray& data, const QDateTime& modified);
    // Writes the central directory; the archive is complete after it.
    bool finish();

private:
    bool _write(const QByteArray& bytes);

    QIODevice& _out;
    QByteArray _directory;
    quint32 _offset = 0;
    quint16 _count = 0;
    bool _ok = true;
};
