// The image encoders: one per MIME type Qt can write here.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace standin {

struct Encoder {
  QByteArray format;  // QImageWriter's name for it
  QString mime_type;
  QString codec_name;
  QString description;
  QString extensions;  // "*.JPG;*.JPEG;*.JPE"
  CLSID clsid;
  GUID format_id;
};

const std::vector<Encoder>& Encoders();
// Null for a class identifier no encoder has.
const Encoder* EncoderOf(const CLSID& clsid);

}  // namespace standin
