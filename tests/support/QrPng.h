#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// QR codes made for a test, as the gateway renders them: a picture, its PNG bytes, its PNG data URL.
QImage qrImage(const QString& text);
QByteArray qrPng(const QString& text);
QString qrPngDataUrl(const QString& text);
