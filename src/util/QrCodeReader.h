#pragma once

#include <QImage>
#include <QStringList>

// The texts of the QR codes found in a picture (a camera frame, an image file, a screenshot), in the order
// found; empty when there is none.
QStringList readQrCodes(const QImage& image);
