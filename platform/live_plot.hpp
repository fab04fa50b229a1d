// Live plot windows as SVG files. A plot window keeps what was drawn (lines, a polyline
// pen, text at character cells) and rewrites its SVG file each time it is flushed, so a
// modeller can open the picture while the run goes on. Pixel coordinates as in a window:
// x to the right, y downward; text cells of 8 x 16 pixels, rows and columns from 1.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zan::platform {

struct PlotLine {
  double x1, y1, x2, y2;
  unsigned colour;  // 0xRRGGBB
};

struct PlotText {
  int row, column;
  std::string text;
};

struct PlotWindow {
  std::filesystem::path file;  // the SVG file
  std::string title;
  int width = 480, height = 350;  // pixels
  unsigned background = 0xffffff;
  std::vector<PlotLine> lines;
  std::vector<PlotText> texts;
  double pen_x = 0.0, pen_y = 0.0;  // current pen position
  bool open = false;
};

// Opens (or re-titles) a window drawn into `file`.
void plot_open(PlotWindow& w, const std::filesystem::path& file, std::string_view title);
// Clears the window to a background colour.
void plot_clear(PlotWindow& w, unsigned background);
void plot_move_to(PlotWindow& w, double x, double y);
// A line from the pen to (x, y); the pen moves there.
void plot_line_to(PlotWindow& w, double x, double y, unsigned colour);
void plot_text(PlotWindow& w, int row, int column, std::string_view text);
// Rewrites the SVG file; a picture that cannot be written whole stops the run naming it
// (the picture drawn before stays in place).
void plot_flush(const PlotWindow& w);
// The SVG text of the window.
std::string plot_svg(const PlotWindow& w);

}  // namespace zan::platform
