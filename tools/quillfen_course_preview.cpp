// Top-down previews of course files: each course is built in a headless scene, shot from above
// with the whole course in view, and the pictures are laid out row by row in one contact sheet,
// each tile marked with its level number.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "course/authoring/construct_track.h"
#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/course_units.h"
#include "course/instantiate_environment.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace {

// Needs a current engine with the render system already installed, as PreviewCourses sets up.
// Course, camera and sun exist just for this one picture and are destroyed before returning. The
// picture's size is set by the render options, not here.
bool Shoot(qf::RenderSystem* rs, const game::CourseData& data, int size, qf::TextureGen::Image* out, std::string* error) {
  qf::GameObject* course = game::BuildCourse(data, error);
  if (!course) return false;
  // The bounds start inside out, so the first tile replaces both of them.
  qf::Vector3 lo(1e9f), hi(-1e9f);
  for (const game::CoursePiece& p : data.pieces)
    for (auto [x, z] : game::PieceTiles(p.templateName, p.position, p.rotation.y)) {
      // Tile coordinates to a world point: x is used as it is and z is moved half a tile on, so
      // tile (2, 3) lands at 2 and 3.5 tile sizes.
      qf::Vector3 c(x * game::kTileSize, p.position.y, z * game::kTileSize + game::kTileSize * 0.5f);
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  // The bounds so far run through tile centres. Half a tile reaches the tile's edge and the
  // further quarter leaves a margin around the course.
  lo -= qf::Vector3(game::kTileSize * 0.75f);
  hi += qf::Vector3(game::kTileSize * 0.75f);
  qf::Vector3 centre = (lo + hi) * 0.5f;
  // The picture is square, so the longer side of the course decides the distance and the shorter
  // one then fits as well.
  float extent = std::max(hi.x - lo.x, hi.z - lo.z);
  qf::GameObject* camObj = qf::GameObject::Create("Preview Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<qf::Camera>();
  cam->fieldOfView = 30.0f;
  cam->farClipPlane = 2000.0f;
  // The 15 degrees are half of the fieldOfView set above, and the two must change together. For an
  // extent of 20 the camera stands 10 / tan(15°), about 37.3, above hi.y. Measuring from the top
  // of the bounds keeps high pieces in view too.
  float height = extent * 0.5f / std::tan(qf::Mathf::Deg2Rad * 15.0f) + hi.y;
  camObj->transform()->SetPosition({centre.x, height, centre.z});
  camObj->transform()->SetRotation(qf::Quat::Euler(90, 0, 0));
  qf::GameObject* sun = qf::GameObject::Create("Sun");
  sun->AddComponent<qf::Light>();
  sun->transform()->SetRotation(qf::Quat::Euler(55, -35, 0));
  // The frames have to run after course, camera and light are in place and before the pixels are
  // read.
  qf::Engine::Current().RunFrames(2);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  bool ok = rs->ReadPixels(&px, &w, &h, error);
  qf::Destroy(course);
  qf::Destroy(camObj);
  qf::Destroy(sun);
  // One more frame follows the Destroy calls before the next course is built. The result of
  // ReadPixels is tested after this, so a failed read goes through the same cleanup.
  qf::Engine::Current().RunFrames(1);
  if (!ok) return false;
  out->w = w;
  out->h = h;
  out->rgba = std::move(px);
  (void)size;
  return true;
}

// Tile labels: level numbers in a pixel face five rows high (and "M" for the multiplayer courses), drawn
// scaled up on a dark plate in the tile's top-left corner so the sheet reads at a glance.
const char* Glyph(char c) {
  // Five rows of cells from top to bottom, '1' for a filled cell. The width is not stored: Label
  // takes it as length / 5, which gives 3 for the digits and 5 for the M, so a new glyph's length
  // must be a multiple of five. An unknown character is a blank of width 3.
  switch (c) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'M': return "1000111011101011000110001";  // five wide
    default: return "000000000000000";
  }
}

void Label(qf::TextureGen::Image& sheet, int x, int y, const std::string& text, int px) {
  int cols = 0;
  // Each glyph takes its width plus one cell of space. "12" gives 4 + 4 = 8, and the plate adds
  // one cell on the left, making 9 cells by 7: five rows of glyph with one above and one below. At
  // px 4 that is 36 by 28 pixels.
  for (char c : text) cols += static_cast<int>(std::strlen(Glyph(c))) / 5 + 1;
  qf::TextureGen::Rect(sheet, x, y, x + (cols + 1) * px, y + 7 * px, qf::Color::Hex(0x202428));
  int pen = 1;
  for (char ch : text) {
    const char* g = Glyph(ch);
    int w = static_cast<int>(std::strlen(g)) / 5;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < w; ++c)
        if (g[r * w + c] == '1') {
          float gx = x + (pen + c) * px, gy = y + (1 + r) * px;
          qf::TextureGen::Rect(sheet, gx, gy, gx + px, gy + px, qf::Color::White());
        }
    pen += w + 1;
  }
}

// "Track_12" -> "12", "Track_Multiplayer_11" -> "M11".
std::string LevelLabel(const std::string& name) {
  // Without an underscore rfind gives npos, and npos + 1 wraps to 0, so the whole name becomes the
  // label.
  std::string number = name.substr(name.rfind('_') + 1);
  return name.find("Multiplayer") != std::string::npos ? "M" + number : number;
}

}  // namespace

// One engine and one render system serve all the courses, unlike the builder, which makes an
// engine per course. `files` must not be empty, since the column count is used as a divisor.
int PreviewCourses(const std::vector<std::string>& files, const std::string& outPath, int size) {
  qf::Engine engine;
  qf::Application::SetHeadless(true);
  std::string error;
  qf::RenderOptions opts;
  opts.width = opts.height = size;
  opts.headless = true;
  qf::RenderSystem* rs = qf::RenderSystem::Install(engine, opts, &error);
  if (!rs || !rs->hasGL()) {
    std::fprintf(stderr, "preview: no GL context (%s)\n", error.c_str());
    return 1;
  }
  // The template has to be registered before it can be loaded by name in the next line. The
  // environment is made once and stays in the scene behind each course.
  game::RegisterEnvironmentTemplate();
  qf::GameObject* env = qf::Instantiate(qf::Resources::Load("Course_Environment"));
  (void)env;
  // The smallest near-square grid: 10 files give ceil(3.16) = 4 columns and (10 + 3) / 4 = 3 rows.
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(files.size()))));
  int rows = (static_cast<int>(files.size()) + cols - 1) / cols;
  const int gap = 6;
  // There is a gap between tiles and also along all four edges. Four columns of 160 px make a
  // sheet 4 * 166 + 6 = 670 wide.
  qf::TextureGen::Image sheet(cols * (size + gap) + gap, rows * (size + gap) + gap, qf::Color::Hex(0x202428));
  int failures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    game::CourseData data;
    qf::TextureGen::Image shot;
    // A course that can't be read or shot leaves its tile in the background colour. Places are
    // worked out from i, so the tiles after it do not move up.
    if (!game::ReadCourseFile(files[i], &data, &error) || !Shoot(rs, data, size, &shot, &error)) {
      std::fprintf(stderr, "preview: %s\n", error.c_str());
      ++failures;
      continue;
    }
    int ox = gap + static_cast<int>(i % cols) * (size + gap), oy = gap + static_cast<int>(i / cols) * (size + gap);
    // Clipped to the smaller of picture and tile, so a picture of another size neither runs into
    // the next tile nor is read past its own edge.
    for (int y = 0; y < std::min(shot.h, size); ++y)
      for (int x = 0; x < std::min(shot.w, size); ++x) sheet.Set(ox + x, oy + y, shot.Get(x, y));
    // The label grows with the tile: cells of 4 px at size 160 and 12 px at 480, but not under 2.
    Label(sheet, ox, oy, LevelLabel(data.name), std::max(2, size / 40));
    if (files.size() > 1) std::fprintf(stderr, "\rpreview %zu/%zu", i + 1, files.size());
  }
  if (files.size() > 1) std::fprintf(stderr, "\n");
  if (!qf::TextureGen::SavePng(sheet, outPath, &error)) {
    std::fprintf(stderr, "preview: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", outPath.c_str());
  // The sheet is saved even if some courses failed; the exit status tells that it is incomplete.
  return failures ? 1 : 0;
}
