// SVG plot windows: the drawing kept in memory and written whole at every flush, through a
// temporary file renamed over the old one (only once it is closed without an error) so a
// viewer never reads half a picture.
#include "platform/live_plot.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>

#include "common/units.hpp"

namespace zan::platform {

namespace {

constexpr int cell_width = 8;
constexpr int cell_height = 16;

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void plot_open(PlotWindow& w, const std::filesystem::path& file, std::string_view title) {
  w.file = file;
  w.title = std::string(title);
  w.open = true;
}

void plot_clear(PlotWindow& w, unsigned background) {
  w.background = background;
  w.lines.clear();
  w.texts.clear();
}

void plot_move_to(PlotWindow& w, double x, double y) {
  w.pen_x = x;
  w.pen_y = y;
}

void plot_line_to(PlotWindow& w, double x, double y, unsigned colour) {
  w.lines.push_back({w.pen_x, w.pen_y, x, y, colour});
  plot_move_to(w, x, y);
}

void plot_text(PlotWindow& w, int row, int column, std::string_view text) {
  w.texts.push_back({row, column, std::string(text)});
}

std::string plot_svg(const PlotWindow& w) {
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n"
      "<title>{2}</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#{3:06x}\"/>\n",
      w.width, w.height, escaped(w.title), w.background);
  for (const PlotLine& l : w.lines)
    svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#{:06x}\"/>\n", l.x1,
                       l.y1, l.x2, l.y2, l.colour);
  for (const PlotText& t : w.texts)
    svg += fmt::format("<text x=\"{}\" y=\"{}\" font-family=\"monospace\" font-size=\"13\">{}</text>\n",
                       (t.column - 1) * cell_width, t.row * cell_height - 4, escaped(t.text));
  svg += "</svg>\n";
  return svg;
}

void plot_flush(const PlotWindow& w) {
  std::filesystem::path temporary = w.file;
  temporary += ".tmp";
  std::error_code ec;
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (out) {
    out << plot_svg(w);
    out.close();  // the last part of the picture reaches the disk here, or fails
  }
  const int error_number = errno;
  if (!out) {
    std::filesystem::remove(temporary, ec);  // a cut picture never replaces a whole one
    write_failure(w.file.string(), error_number);
  }
  std::filesystem::rename(temporary, w.file, ec);
  if (ec) write_failure(w.file.string(), ec.value());
}

}  // namespace zan::platform
