#pragma once
// Reading a picture file that the program ships.
#include <QImage>
#include <QString>

namespace vcl {

// The picture in `path`. A ".bmp" file is read by Qt's own bitmap reader: asked without a
// format, Qt first loads every image plugin (and the libraries behind them) to ask whether one
// of them reads bitmaps. A file that is not a bitmap after all is read as Qt would read it.
QImage ReadPictureFile(const QString& path);

}  // namespace vcl
