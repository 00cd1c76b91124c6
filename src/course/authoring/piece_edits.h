// A designer's tidy-up edits on a course's pieces: names, templates and scales. The course is
// data (scenes are built from it), so each edit works on the CoursePiece records of a course file;
// `quillfen-course` exposes each as a sub-command. Name edits return the new name; piece edits
// return false with a one-line reason when a piece is left as it was.
#pragma once

#include <string>

#include "course/course_file.h"

namespace game {

// "12_Bridge_A" -> "Bridge_A": the text after the first '_' (a name without one is kept).
std::string RemoveNumbers(const std::string& name);
// Every `from` replaced by `to` (an empty `from` changes nothing).
std::string ReplaceInName(const std::string& name, const std::string& from, const std::string& to);
// `add` appended unless it is empty or already in the name.
std::string ExpandName(const std::string& name, const std::string& add);
// The characters two or more places after the first 'f' ("Leaf_Road" -> "Road"; none: "").
std::string CropName(const std::string& name);

// Scale of a replacement: y is the template's own, x and z are 2 (200 for a template taller than
// 50) with the sign of the replaced object's x and z, so a mirrored piece stays mirrored.
qf::Vector3 ReplacementScale(const qf::Vector3& own, float templateYScale);
// 2 on every axis, each keeping its sign.
qf::Vector3 RevisedScale(const qf::Vector3& s);

// The piece becomes the template named as the piece (position and rotation kept, the scale as
// ReplacementScale, values the new template does not have dropped). "<name> Not found" when there
// is no such template; a template of the wrong kind for that place (start, middle, end) is refused.
bool ReplaceObject(CoursePiece* piece, size_t index, size_t pieceCount, std::string* why);
// A raw piece "mesh_X" becomes template X named X, keeping place and scale; "prefab not found"
// when there is no template X.
bool FormTrack(CoursePiece* piece, size_t index, size_t pieceCount, std::string* why);

}  // namespace game
