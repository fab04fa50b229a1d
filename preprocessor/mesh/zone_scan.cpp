// The scan that every zone reader shares: the element cards of a zone 2DM file, in file
// order, up to its first node card, and the zone check file. Format in zone_files.hpp.
#include <string>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

int scan_zone_2dm(std::string_view file, const ZoneScan& scan,
                  const std::function<void(const ZoneCard&, const MeshFileLine&)>& element) {
  MeshFileLine at{std::string(file)};
  if (!zan::unit_open(unit_aux, at.file, zan::FileStatus::old)) {
    const std::string failure = std::string(scan.open_failure) + at.file;
    zan::say("", zan::To::summary);
    zan::say(failure, zan::To::summary);
    throw zan::Stop(zan::Stop::plain, "\n" + failure);
  }
  MeshRecord rec;
  int cards = 0;
  while (read_mesh_line(rec, at)) {
    refuse_long_line(scan.routine, at);
    const std::string_view card = word(rec, 1);
    if (is_card(card, "ND")) break;
    if (is_card(card, "E6T") || is_card(card, "E8Q")) {
      if (!scan.quadratic_stop.empty()) fatal_stop(scan.quadratic_stop, 1);
      continue;
    }
    const int zone_word = is_card(card, "E3T") ? 6 : is_card(card, "E4Q") ? 7 : 0;
    if (zone_word == 0) continue;
    // a card cut short has no zone of its own; the words of an earlier line must not stand in
    if (rec.nwords < zone_word)
      stop_at_line("Stopped in " + std::string(scan.routine) + ": element card without its material id", at, 1);
    ++cards;
    element(ZoneCard{cards, word(rec, 2), int_word(rec, zone_word, scan.routine, at)}, at);
  }
  zan::unit_close(unit_aux);
  return cards;
}

void write_zone_check_file(const std::vector<int>& zones, std::string_view suffix) {
  const std::vector<double> values(zones.begin(), zones.end());
  tecplt_pre(tecplot_cell_variable, msh.LCLVT1, msh.LCLVT2, values, suffix);
}

}  // namespace pre
