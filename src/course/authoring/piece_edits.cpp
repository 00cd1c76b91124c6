// A designer's tidy-up edits on a course's pieces.
#include "course/authoring/piece_edits.h"

#include "course/piece_catalog.h"

namespace game {

namespace {

// Edits one piece record or one name at a time. The name edits are pure text functions that return
// a new string, while the two piece edits change the record in place. Both look their template up
// through Fitting, which also checks the piece's place in the course, and call UseTemplate only
// after that has succeeded, so a refused piece stays as it was. Fitting sets the reason only for a
// wrong place; for an unknown name it leaves it empty and the caller supplies its own text.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

PieceRole RoleAt(size_t index, size_t count) {
  return index == 0 ? PieceRole::Start : (index + 1 == count ? PieceRole::End : PieceRole::Middle);
}

// Switches the piece to template `info`, keeping only the values that template has.
void UseTemplate(CoursePiece* piece, const PieceInfo& info) {
  // Rebuilt from the template's own list, because the course reader refuses a value the template
  // does not have.
  nlohmann::json kept = nlohmann::json::object();
  for (const PieceValue& v : info.values)
    if (piece->values.contains(v.name)) kept[v.name] = piece->values[v.name];
  piece->templateName = info.name;
  piece->name = info.name;
  piece->values = kept;
}

const PieceInfo* Fitting(const std::string& name, size_t index, size_t count, std::string* why) {
  const PieceInfo* info = FindPiece(name);
  if (!info) return nullptr;
  if (info->role != RoleAt(index, count)) {
    *why = name + " cannot stand at piece " + std::to_string(index) + " (start, middle and end pieces keep their places)";
    return nullptr;
  }
  return info;
}

}  // namespace

std::string RemoveNumbers(const std::string& name) {
  size_t at = name.find('_');
  return at == std::string::npos ? name : name.substr(at + 1);
}

std::string ReplaceInName(const std::string& name, const std::string& from, const std::string& to) {
  if (from.empty()) return name;
  std::string out;
  size_t at = 0;
  // The search resumes after each hit, so inserted text is never searched again: "aaa" with "aa"
  // replaced by "b" gives "ba".
  for (size_t hit; (hit = name.find(from, at)) != std::string::npos; at = hit + from.size()) out += name.substr(at, hit - at) + to;
  return out + name.substr(at);
}

std::string ExpandName(const std::string& name, const std::string& add) {
  return add.empty() || name.find(add) != std::string::npos ? name : name + add;
}

std::string CropName(const std::string& name) {
  size_t f = name.find('f');
  // "Leaf_" gives "": 'f' is at 3, and 3 + 2 reaches the length 5.
  return f == std::string::npos || f + 2 >= name.size() ? std::string() : name.substr(f + 2);
}

qf::Vector3 ReplacementScale(const qf::Vector3& own, float templateYScale) {
  float flat = templateYScale > 50.0f ? 200.0f : 2.0f;
  return {flat * Sign(own.x), templateYScale, flat * Sign(own.z)};
}

qf::Vector3 RevisedScale(const qf::Vector3& s) { return {2.0f * Sign(s.x), 2.0f * Sign(s.y), 2.0f * Sign(s.z)}; }

bool ReplaceObject(CoursePiece* piece, size_t index, size_t count, std::string* why) {
  why->clear();
  const PieceInfo* info = Fitting(piece->name, index, count, why);
  if (!info) {
    if (why->empty()) *why = piece->name + " Not found";
    return false;
  }
  UseTemplate(piece, *info);
  // Our templates are built at unit scale.
  piece->scale = ReplacementScale(piece->scale, 1.0f);
  return true;
}

bool FormTrack(CoursePiece* piece, size_t index, size_t count, std::string* why) {
  why->clear();
  // Every "mesh_" is removed, not just a leading one; a name without it is looked up unchanged.
  std::string plain = ReplaceInName(piece->name, "mesh_", "");
  const PieceInfo* info = Fitting(plain, index, count, why);
  if (!info) {
    if (why->empty()) *why = "prefab not found";
    return false;
  }
  UseTemplate(piece, *info);
  return true;
}

}  // namespace game
