/*
 * Writes frames and contact sheets as PNG files with Cairo. Both entry points make an RGB24
 * surface with NewSurface, paint pictures onto it through DrawPicture, and pass it to WritePNG,
 * which encodes into memory through AppendBytes and then hands the bytes to WriteWholeFile.
 * DrawPicture wraps a picture's own pixels as a source surface and paints it scaled with
 * nearest-neighbour filtering. Surfaces and contexts are held in unique_ptr with release functors,
 * so they are destroyed when a step throws too.
 */
#include "PictureFiles.h"

#include "Errors.h"
#include "WholeFile.h"

#include <cairo.h>

#include <memory>

namespace {

// Deleters that let unique_ptr call Cairo's destroy functions when the surface or context goes out
// of scope.
struct TSurfaceRelease {
  void operator()(cairo_surface_t* Surface) const { cairo_surface_destroy(Surface); }
};
struct TContextRelease {
  void operator()(cairo_t* Context) const { cairo_destroy(Context); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceRelease>;
using TContext = std::unique_ptr<cairo_t, TContextRelease>;

// The picture's pixels as a Cairo surface, without a copy: Cairo's RGB24 is the picture's
// own layout.
TSurface SurfaceOf(const TPicture& Picture)
{
  // Cairo takes a non-const pointer, but this surface is used only as a paint source; the stride
  // is 4 bytes for each 32-bit pixel, with no padding between rows.
  auto* const Pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(Picture.Pixels.data()));
  return TSurface(cairo_image_surface_create_for_data(Pixels, CAIRO_FORMAT_RGB24, Picture.Width, Picture.Height,
                                                      Picture.Width * 4));
}

TSurface NewSurface(int Width, int Height)
{
  TSurface Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height));
  // Cairo reports a failed creation, as of a size too large, through the surface's status rather
  // than a null pointer.
  if (cairo_surface_status(Surface.get()) != CAIRO_STATUS_SUCCESS)
    throw TError("Cannot make a picture of " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels");
  return Surface;
}

// Draws Picture with its top left at X, Y, each pixel Scale pixels wide and high.
void DrawPicture(cairo_t* Context, const TPicture& Picture, double X, double Y, int Scale)
{
  const TSurface Source = SurfaceOf(Picture);
  // Save and restore keep the translation, scale and source from reaching later drawing on the
  // same context, such as the next cell of a sheet.
  cairo_save(Context);
  cairo_translate(Context, X, Y);
  // The source is set at 0, 0 inside the scaled space, so each picture pixel covers Scale by Scale
  // pixels: Scale 3 turns 256 x 240 into 768 x 720.
  cairo_scale(Context, Scale, Scale);
  cairo_set_source_surface(Context, Source.get(), 0, 0);
  // Nearest filtering keeps each scaled pixel a sharp square instead of blending it with its
  // neighbours.
  cairo_pattern_set_filter(cairo_get_source(Context), CAIRO_FILTER_NEAREST);
  cairo_paint(Context);
  cairo_restore(Context);
}

cairo_status_t AppendBytes(void* Bytes, const unsigned char* Data, unsigned int Length)
{
  static_cast<std::vector<std::uint8_t>*>(Bytes)->insert(static_cast<std::vector<std::uint8_t>*>(Bytes)->end(), Data,
                                                         Data + Length);
  return CAIRO_STATUS_SUCCESS;
}

// The surface as a PNG file, written whole as the window saves.
void WritePNG(const std::string& Path, cairo_surface_t* Surface)
{
  // Flushing makes all pending drawing reach the pixel data before it is encoded.
  cairo_surface_flush(Surface);
  std::vector<std::uint8_t> Bytes;
  // A failed encoding throws before anything is written to Path.
  if (cairo_surface_write_to_png_stream(Surface, AppendBytes, &Bytes) != CAIRO_STATUS_SUCCESS)
    throw TError("Cannot make the PNG picture for \"" + Path + "\"");
  WriteWholeFile(Path, Bytes);
}

void DrawLabel(cairo_t* Context, const std::string& Label, double X, double Y)
{
  cairo_save(Context);
  // The clip keeps a long label inside its cell's band instead of running into the next cell.
  cairo_rectangle(Context, X, Y, SheetCellWidth, SheetLabelHeight);
  cairo_clip(Context);
  cairo_select_font_face(Context, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Context, 13);
  cairo_set_source_rgb(Context, 0.9, 0.9, 0.9);
  // The baseline sits 6 pixels above the band's bottom, 2 pixels in from the cell's left edge.
  cairo_move_to(Context, X + 2, Y + SheetLabelHeight - 6);
  cairo_show_text(Context, Label.c_str());
  cairo_restore(Context);
}

} // namespace

void WritePicturePNG(const std::string& Path, const TPicture& Picture, int Scale)
{
  const TSurface Surface = NewSurface(Picture.Width * Scale, Picture.Height * Scale);
  const TContext Context(cairo_create(Surface.get()));
  DrawPicture(Context.get(), Picture, 0, 0, Scale);
  WritePNG(Path, Surface.get());
}

void WriteContactSheet(const std::string& Path, const std::vector<TSheetCell>& Cells, int Columns)
{
  const int Count = static_cast<int>(Cells.size());
  // Rows round up: 10 cells in 4 columns take 3 rows, giving a 1064 x 812 sheet; Columns must be
  // above zero, as it divides here; no cells leave only the background, 8 pixels high.
  const int Rows = (Count + Columns - 1) / Columns;
  const int Width = Columns * (SheetCellWidth + SheetGap) + SheetGap;
  const int Height = Rows * (SheetCellHeight + SheetLabelHeight + SheetGap) + SheetGap;
  const TSurface Surface = NewSurface(Width, Height);
  const TContext Context(cairo_create(Surface.get()));
  // The dark fill covers the whole sheet first, so gaps and label bands keep it.
  cairo_set_source_rgb(Context.get(), 0.12, 0.12, 0.12);
  cairo_paint(Context.get());
  for (int Index = 0; Index < Count; ++Index) {
    // Index 5 in 4 columns is column 1, row 1: X = 8 + 264 = 272, Y = 8 + 268 = 276.
    const double X = SheetGap + Index % Columns * (SheetCellWidth + SheetGap);
    const double Y = SheetGap + Index / Columns * (SheetCellHeight + SheetLabelHeight + SheetGap);
    const TSheetCell& Cell = Cells[static_cast<std::size_t>(Index)];
    if (Cell.Picture.Empty()) {
      cairo_set_source_rgb(Context.get(), 0.35, 0.35, 0.35);
      cairo_rectangle(Context.get(), X, Y, SheetCellWidth, SheetCellHeight);
      cairo_fill(Context.get());
    } else {
      // A core may draw larger frames (a filter's, for one): the cell shows their top left.
      cairo_save(Context.get());
      cairo_rectangle(Context.get(), X, Y, SheetCellWidth, SheetCellHeight);
      cairo_clip(Context.get());
      DrawPicture(Context.get(), Cell.Picture, X, Y, 1);
      cairo_restore(Context.get());
    }
    // The label band lies directly under the cell, within the row's height.
    DrawLabel(Context.get(), Cell.Label, X, Y + SheetCellHeight);
  }
  WritePNG(Path, Surface.get());
}
