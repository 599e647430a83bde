#pragma once

#include <QByteArray>
#include <QImage>

namespace dotarix {

// Baseline JPEG of an image's RGB pixels at a quality of 0..100; empty for an empty image.
QByteArray EncodeJpeg(const QImage& image, int quality);

} // namespace dotarix
