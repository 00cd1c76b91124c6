// Green felt grids, walls, floors, holes and the cup.
#include "course/green_geometry.h"

#include <algorithm>
#include <cmath>

#include "course/course_units.h"
#include "course/lane_geometry.h"
#include "course/mesh_builder.h"
#include "course/piece_kit.h"

namespace game {

using qf::Vector2;
using qf::Vector3;

namespace {

// Builds the meshes of a green under a root transform from its description. AddGreen collects the
// coordinates where something changes (wall faces, openings, cup, holes), makes an uneven grid
// through them and classifies each cell by its centre. Felt, floor and edge faces are generated
// from those cells, while wall boxes and water are laid out from the description directly. The
// felt grid, the edges and the white lines take their heights from GreenHeight, so they follow the
// same height field.
constexpr float kLaneStep = kLaneWidth / kAcross;  // spacing of lane vertices across
constexpr float kMaxCell = 0.36f;                  // largest felt cell side
constexpr float kEps = 1e-4f;

bool Walled(const GreenDesc& g, GreenSide s) {
  return std::find(g.openSides.begin(), g.openSides.end(), s) == g.openSides.end();
}

// Grid lines from lo to hi through every required coordinate, no gap wider than kMaxCell.
std::vector<float> Lines(float lo, float hi, std::vector<float> must) {
  must.push_back(lo);
  must.push_back(hi);
  std::vector<float> in;
  // Coordinates outside the range are dropped, for example the lines of an opening that reach past
  // a corner; those within kEps of an end snap onto it.
  for (float v : must)
    if (v >= lo - kEps && v <= hi + kEps) in.push_back(std::clamp(v, lo, hi));
  std::sort(in.begin(), in.end());
  // Lines within 0.01 of the last kept one are merged into it, which avoids sliver cells where two
  // features nearly coincide.
  std::vector<float> uniq;
  for (float v : in)
    if (uniq.empty() || v - uniq.back() > 0.01f) uniq.push_back(v);
  std::vector<float> out;
  for (size_t i = 0; i + 1 < uniq.size(); ++i) {
    float a = uniq[i], b = uniq[i + 1];
    // A gap of 1.0 gives ceil(2.78) = 3 cells of 0.333. The small subtraction keeps a gap of 0.36
    // plus rounding error from being split into two.
    int n = std::max(1, static_cast<int>(std::ceil((b - a) / kMaxCell - 1e-3f)));
    for (int k = 0; k < n; ++k) out.push_back(a + (b - a) * k / n);
  }
  // The loop emits the start of a gap but not its end, so the last line has to be added here.
  out.push_back(uniq.back());
  return out;
}

// The lane vertices across an opening or the cup square centred at c.
void LaneRun(std::vector<float>& v, float c) {
  // Places kAcross + 1 lines over one lane width, so the grid has vertices at the lane's own
  // spacing there. With c = 2 they run from 0.8 to 3.2.
  for (int k = 0; k <= kAcross; ++k) v.push_back(c - kLaneWidth * 0.5f + kLaneStep * k);
}

enum class Cell { Felt, Wall, Cup, Hole };

}  // namespace

// A raised cosine: 1 at d = 0, 0.5 halfway out and 0 at halfWidth, with no kink where it meets the
// flat. A halfWidth of 0 returns 0 before the division.
float Bell(float d, float halfWidth) {
  if (std::fabs(d) >= halfWidth) return 0.0f;
  return 0.5f * (1.0f + std::cos(qf::Mathf::PI * d / halfWidth));
}

float GreenHeight(const GreenDesc& g, float x, float z) { return g.height ? g.height(x, z) : 0.0f; }

void AddGreen(qf::Transform* root, const GreenDesc& g, const std::string& suffix) {
  const float w = g.wallThickness, hl = kLaneWidth * 0.5f;
  const bool wallBack = Walled(g, GreenSide::Back), wallFront = Walled(g, GreenSide::Front);
  const bool wallLeft = Walled(g, GreenSide::Left), wallRight = Walled(g, GreenSide::Right);
  std::vector<float> mx, mz;
  // The inner face of a wall becomes a grid line, so the wall band is made of whole cells and
  // testing a cell's centre is enough to classify it.
  if (wallLeft) mx.push_back(g.x0 + w);
  if (wallRight) mx.push_back(g.x1 - w);
  if (wallBack) mz.push_back(g.z0 + w);
  if (wallFront) mz.push_back(g.z1 - w);
  // An opening in the back or front side spans x, so its lines go to mx; one in the left or right
  // side spans z and goes to mz.
  for (const GreenOpening& o : g.openings) LaneRun(o.side == GreenSide::Back || o.side == GreenSide::Front ? mx : mz, o.centre);
  if (g.cup) {
    LaneRun(mx, g.cupX);
    LaneRun(mz, g.cupZ);
  }
  for (const GreenHole& h : g.holes) {
    mx.insert(mx.end(), {h.x0, h.x1});
    mz.insert(mz.end(), {h.z0, h.z1});
  }
  const std::vector<float> xs = Lines(g.x0, g.x1, mx), zs = Lines(g.z0, g.z1, mz);
  const int nx = static_cast<int>(xs.size()) - 1, nz = static_cast<int>(zs.size()) - 1;

  auto inOpening = [&](GreenSide side, float along) {
    for (const GreenOpening& o : g.openings)
      if (o.side == side && std::fabs(along - o.centre) < hl) return true;
    return false;
  };
  // The order decides overlaps: a hole wins over the cup, and the cup over a wall band. Cells in a
  // band but inside an opening fall through to felt.
  auto classify = [&](int i, int j) {
    float cx = 0.5f * (xs[i] + xs[i + 1]), cz = 0.5f * (zs[j] + zs[j + 1]);
    for (const GreenHole& h : g.holes)
      if (cx > h.x0 && cx < h.x1 && cz > h.z0 && cz < h.z1) return Cell::Hole;
    if (g.cup && std::fabs(cx - g.cupX) < hl && std::fabs(cz - g.cupZ) < hl) return Cell::Cup;
    if (wallBack && cz < g.z0 + w && !inOpening(GreenSide::Back, cx)) return Cell::Wall;
    if (wallFront && cz > g.z1 - w && !inOpening(GreenSide::Front, cx)) return Cell::Wall;
    if (wallLeft && cx < g.x0 + w && !inOpening(GreenSide::Left, cz)) return Cell::Wall;
    if (wallRight && cx > g.x1 - w && !inOpening(GreenSide::Right, cz)) return Cell::Wall;
    return Cell::Felt;
  };
  std::vector<Cell> cells(static_cast<size_t>(nx * nz));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) cells[static_cast<size_t>(j * nx + i)] = classify(i, j);
  auto cellAt = [&](int i, int j) { return cells[static_cast<size_t>(j * nx + i)]; };

  // Felt: one vertex per grid point, smooth normals from the height field.
  qf::MeshData felt, cupMesh, walls;
  MeshBuilder fb(felt);
  // -1 marks a grid point without a vertex yet. Vertices are made on first use, so neighbouring
  // felt cells share them and points that no felt cell touches add none.
  std::vector<int64_t> index(static_cast<size_t>((nx + 1) * (nz + 1)), -1);
  const Vector3 up(0, 1, 0);
  auto vertex = [&](int i, int j) {
    int64_t& slot = index[static_cast<size_t>(j * (nx + 1) + i)];
    if (slot < 0) {
      float x = xs[i], z = zs[j], d = 0.02f;
      float y = GreenHeight(g, x, z);
      // Central differences of the height field, unnormalized. For a slope y = 0.5x this is
      // (-0.02, 0.04, 0), which leans against the rise as (-0.5, 1, 0) does.
      Vector3 n(GreenHeight(g, x - d, z) - GreenHeight(g, x + d, z), 2 * d, GreenHeight(g, x, z - d) - GreenHeight(g, x, z + d));
      slot = fb.Vertex({x, y, z}, qf::Vec3::Normalized(n), Vector2(x, z) * 0.5f);
    }
    return static_cast<uint32_t>(slot);
  };
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      if (cellAt(i, j) != Cell::Felt) continue;
      uint32_t a = vertex(i, j), b = vertex(i, j + 1), c = vertex(i + 1, j + 1), d = vertex(i + 1, j);
      fb.Tri(a, b, c, up);
      fb.Tri(a, c, d, up);
    }
  if (g.cup) {
    qf::MeshData square;
    AddFeltWithCup(square, cupMesh, g.cupZ);
    // The square is built around x = 0 with only cupZ passed in, so felt and cup both still need
    // the shift along x.
    for (auto& p : square.positions) p.x += g.cupX;
    for (auto& p : cupMesh.positions) p.x += g.cupX;
    // Read before the vertices are appended: index k of the square becomes base + k in the felt
    // mesh. Taken later, it would point past the new vertices.
    uint32_t base = static_cast<uint32_t>(felt.positions.size());
    for (size_t k = 0; k < square.positions.size(); ++k) fb.Vertex(square.positions[k], square.normals[k], square.uvs[k]);
    for (uint32_t k : square.indices) felt.indices.push_back(base + k);
  }

  // Floor under everything that is not a hole, and edges down to it round holes and open sides.
  MeshBuilder wb(walls);
  const float floorY = -kFloorThickness;
  // The floor in runs of cells along each row (nothing rolls on it: it needs no fine grid).
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx;) {
      if (cellAt(i, j) == Cell::Hole) {
        ++i;
        continue;
      }
      // The run stops at the first hole, so a row of 10 cells with a hole at 4 and 5 gives two
      // quads, over cells 0 to 3 and 6 to 9.
      int end = i;
      while (end < nx && cellAt(end, j) != Cell::Hole) ++end;
      wb.Quad({xs[i], floorY, zs[j]}, {xs[i], floorY, zs[j + 1]}, {xs[end], floorY, zs[j + 1]}, {xs[end], floorY, zs[j]},
              -up);
      i = end;
    }
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      Cell c = cellAt(i, j);
      if (c == Cell::Hole || c == Cell::Wall) continue;
      auto edge = [&](float ax, float az, float bx, float bz, const Vector3& facing) {
        Vector3 a(ax, GreenHeight(g, ax, az), az), b(bx, GreenHeight(g, bx, bz), bz);
        wb.Quad(a, b, {bx, floorY, bz}, {ax, floorY, az}, facing, {0, 0}, {std::fabs(bx - ax + bz - az), 0},
                {std::fabs(bx - ax + bz - az), 0.3f}, {0, 0.3f});
      };
      // At the grid border a face is needed only on an unwalled side and outside its openings.
      // Inside the grid only a hole neighbour needs one, since the other kinds continue the solid.
      auto open = [&](int ni, int nj, GreenSide side, float along) {
        if (ni < 0 || nj < 0 || ni >= nx || nj >= nz) return !Walled(g, side) && !inOpening(side, along);
        return cellAt(ni, nj) == Cell::Hole;
      };
      float cx = 0.5f * (xs[i] + xs[i + 1]), cz = 0.5f * (zs[j] + zs[j + 1]);
      if (open(i - 1, j, GreenSide::Left, cz)) edge(xs[i], zs[j], xs[i], zs[j + 1], {-1, 0, 0});
      if (open(i + 1, j, GreenSide::Right, cz)) edge(xs[i + 1], zs[j], xs[i + 1], zs[j + 1], {1, 0, 0});
      if (open(i, j - 1, GreenSide::Back, cx)) edge(xs[i], zs[j], xs[i + 1], zs[j], {0, 0, -1});
      if (open(i, j + 1, GreenSide::Front, cx)) edge(xs[i], zs[j + 1], xs[i + 1], zs[j + 1], {0, 0, 1});
    }

  // Walls on the bands of the walled sides, broken at the openings.
  const float top = g.wallHeight, mid = 0.5f * (top + floorY), tall = top - floorY;
  // Walks along the side and puts a box between one gap and the next. A wall from -4 to 4 with an
  // opening at 0 gives boxes from -4 to -1.2 and from 1.2 to 4.
  auto wallRun = [&](GreenSide side, float from, float to, float across0, float across1) {
    std::vector<std::pair<float, float>> gaps;
    for (const GreenOpening& o : g.openings)
      if (o.side == side) gaps.emplace_back(o.centre - hl, o.centre + hl);
    // The walk below moves in one direction only, so the gaps have to come in ascending order.
    std::sort(gaps.begin(), gaps.end());
    float at = from;
    auto piece = [&](float a, float b) {
      // Also drops negative lengths, which arise when gaps overlap or an opening begins before the
      // wall does.
      if (b - a < 0.01f) return;
      bool alongX = side == GreenSide::Back || side == GreenSide::Front;
      Vector3 centre = alongX ? Vector3(0.5f * (a + b), mid, 0.5f * (across0 + across1))
                              : Vector3(0.5f * (across0 + across1), mid, 0.5f * (a + b));
      Vector3 size = alongX ? Vector3(b - a, tall, across1 - across0) : Vector3(across1 - across0, tall, b - a);
      wb.Box(centre, size, {1, 0, 0, 0}, 2.0f);
    };
    for (auto [a, b] : gaps) {
      piece(at, std::min(a, to));
      // The maximum keeps the position from moving back when a gap ends inside an earlier one.
      at = std::max(at, b);
    }
    piece(at, to);
  };
  if (wallBack) wallRun(GreenSide::Back, g.x0, g.x1, g.z0, g.z0 + w);
  if (wallFront) wallRun(GreenSide::Front, g.x0, g.x1, g.z1 - w, g.z1);
  // The side walls start and end at the inner faces of the back and front walls, so the boxes do
  // not overlap in the corners.
  float zl = wallBack ? g.z0 + w : g.z0, zh = wallFront ? g.z1 - w : g.z1;
  if (wallLeft) wallRun(GreenSide::Left, zl, zh, g.x0, g.x0 + w);
  if (wallRight) wallRun(GreenSide::Right, zl, zh, g.x1 - w, g.x1);

  AddSurface(root, "Felt" + suffix, std::move(felt), Look::Felt);
  AddSurface(root, "Walls" + suffix, std::move(walls), g.walls);

  // Water below holes, and along open sides.
  qf::MeshData water;
  MeshBuilder wt(water);
  auto pool = [&](float ax, float az, float bx, float bz) {
    wt.Quad({ax, -1.2f, az}, {ax, -1.2f, bz}, {bx, -1.2f, bz}, {bx, -1.2f, az}, up, Vector2(ax, az) * 0.5f,
            Vector2(ax, bz) * 0.5f, Vector2(bx, bz) * 0.5f, Vector2(bx, az) * 0.5f);
  };
  for (const GreenHole& h : g.holes) pool(h.x0, h.z0, h.x1, h.z1);
  const float spill = 1.5f;
  if (!wallLeft) pool(g.x0 - spill, g.z0, g.x0, g.z1);
  if (!wallRight) pool(g.x1, g.z0, g.x1 + spill, g.z1);
  if (!water.positions.empty()) AddVisual(root, "Water" + suffix, std::move(water), Look::Water);

  // A white line along each open side, so the edge of play reads at a glance (decoration).
  qf::MeshData lines;
  MeshBuilder lb(lines);
  // The sign of "in" points the strip into the green: 0.08 from the left edge, -0.08 from the
  // right. The 0.004 lift keeps it from lying in the same plane as the felt and flickering.
  auto line = [&](float x, float in) {
    for (int j = 0; j < nz; ++j) {
      float za = zs[j], zb = zs[j + 1];
      float ya = GreenHeight(g, x, za) + 0.004f, yb = GreenHeight(g, x, zb) + 0.004f;
      lb.Quad({x, ya, za}, {x, yb, zb}, {x + in, yb, zb}, {x + in, ya, za}, up);
    }
  };
  if (!wallLeft) line(g.x0, 0.08f);
  if (!wallRight) line(g.x1, -0.08f);
  if (!lines.positions.empty()) AddVisual(root, "Edge_Lines" + suffix, std::move(lines), Look::White);

  if (g.cup) {
    // The cup mesh was filled and shifted along with the felt square above. The fittings are
    // placed at y = 0, without asking the height field.
    AddSurface(root, "Cup", std::move(cupMesh), Look::Cup);
    AddCupFittings(root, {g.cupX, 0, g.cupZ});
  }
}

}  // namespace game
