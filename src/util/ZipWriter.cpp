#include "util/ZipWriter.h"

#include <QtEndian>
#include <array>

namespace {

constexpr quint16 kVersion = 20;     // 2.0: plain stored entries
constexpr quint16 kUtf8Names = 0x0800; // general purpose flag 11: names are UTF-8

quint32 crc32(const QByteArray& data) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// MS-DOS time and date, in local time as archive tools read them; 1980 is the earliest the format holds.
std::pair<quint16, quint16> dosTime(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date().year() < 1980 ? QDate(1980, 1, 1) : local.date();
    const QTime t = local.time();
    return {quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day())};
}

} // namespace

ZipWriter::ZipWriter(QIODevice& out) : _out(out) {}

bool ZipWriter::addFile(const QString& name, const QByteArray& data, const QDateTime& modified) {
    const QByteArray fileName = name.toUtf8();
    const quint32 crc = crc32(data);
    const auto [time, date] = dosTime(modified);
    // The fields the local header and the directory entry share, from "version needed" to the name's length.
    QByteArray common;
    put16(common, kVersion);
    put16(common, kUtf8Names);
    put16(common, 0); // stored
    put16(common, time);
    put16(common, date);
    put32(common, crc);
    put32(common, quint32(data.size()));
    put32(common, quint32(data.size()));
    put16(common, quint16(fileName.size()));

    QByteArray local;
    put32(local, 0x04034b50);
    local += common;
    put16(local, 0); // extra field length
    local += fileName;

    put32(_directory, 0x02014b50);
    put16(_directory, kVersion); // made by: MS-DOS attributes
    _directory += common;
    put16(_directory, 0); // extra field length
    put16(_directory, 0); // comment length
    put16(_directory, 0); // disk number
    put16(_directory, 0); // internal attributes
    put32(_directory, 0); // external attributes
    put32(_directory, _offset);
    _directory += fileName;

    ++_count;
    _offset += quint32(local.size() + data.size());
    return _write(local) && _write(data);
}

bool ZipWriter::finish() {
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0); // this disk
    put16(end, 0); // the directory's disk
    put16(end, _count);
    put16(end, _count);
    put32(end, quint32(_directory.size()));
    put32(end, _offset);
    put16(end, 0); // comment length
    return _write(_directory) && _write(end);
}

bool ZipWriter::_write(const QByteArray& bytes) {
    _ok = _ok && _out.write(bytes) == bytes.size();
    return _ok;
}
