#pragma once

#include "Picture.h"

#include <string>
#include <vector>

// Frames written as PNG files with Cairo, each file replaced whole as the window saves.

// The picture, each pixel drawn as a Scale x Scale square (no smoothing).
void WritePicturePNG(const std::string& Path, const TPicture& Picture, int Scale);

// One picture of a contact sheet and the line of text under it.
struct TSheetCell {
  TPicture Picture; // empty: a grey cell (a variant without a picture)
  std::string Label;
};

// The contact sheet's layout: cells of one frame (256 x 240) with a line of text under each,
// Columns in a row, SheetGap pixels around and between them.
inline constexpr int SheetGap = 8;
inline constexpr int SheetLabelHeight = 20;
inline constexpr int SheetCellWidth = 256;
inline constexpr int SheetCellHeight = 240;

void WriteContactSheet(const std::string& Path, const std::vector<TSheetCell>& Cells, int Columns);
