#pragma once

#include "Picture.h"

#include <QImage>

// An emulator's frame as a Qt image of the same pixels (0x00RRGGBB is Qt's RGB32).
QImage ImageOf(const TPicture& Picture);
