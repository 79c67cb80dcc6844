/*
 * Encodes text as a QR code with ZXing and a margin of 4. Each module is painted as a 4×4 block of
 * black or white grey-scale pixels, and the picture is then saved as PNG bytes or wrapped in a
 * base64 data URL.
 */
#include "support/QrPng.h"

#include <QBuffer>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

QImage qrImage(const QString& text) {
    // Zero width and height leave the matrix at the size the symbol itself needs.
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdString(), 0, 0);
    // A few pixels per module, as a screen shows it.
    constexpr int kScale = 4;
    QImage image(matrix.width() * kScale, matrix.height() * kScale, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, matrix.get(x / kScale, y / kScale) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

QByteArray qrPng(const QString& text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qrImage(text).save(&buffer, "PNG");
    return bytes;
}

QString qrPngDataUrl(const QString& text) {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(qrPng(text).toBase64());
}
