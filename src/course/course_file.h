// The course file: assets/courses/Track_<n>.json (single player) and Track_Multiplayer_<n>.json.
//
//   { "format": "quillfen-course", "version": 1, "name": "Track_7",
//     "Level_Details": { "Max_Hits": 4, "Max_Time": 45 },
//     "pieces": [ { "template": "Track_Start", "name": "_Track_Start",
//                   "position": [x, y, z], "rotation": [pitch, yaw, roll], "values": { ... } }, ... ],
//                   optional "scale": [x, y, z] (default 1; a negative axis mirrors the piece)
//     "path": [ [x, y, z], ... ],        walkthrough nodes, start block to end piece
//     "fall_height": -3.0,                y of the "Fall_Detector" object
//     "coins": [ [x, y, z], [x, y, z] ] } multiplayer courses only: the two coin slots
//
// Parsing validates everything: every number has a range (piece values: PieceInfo::values), and a
// bad file gives one error naming the file, the field and what is wrong with it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "course/level_details.h"
#include "platform/core/math.h"

namespace game {

inline constexpr int kCourseFormatVersion = 1;
inline constexpr const char* kCourseFormatName = "quillfen-course";
// Limits the validator holds every course to (shipped courses stay far inside them): pieces per
// course, walkthrough nodes, how far from the origin anything may be, how deep the fall height.
inline constexpr size_t kMaxCoursePieces = 64;
inline constexpr size_t kMaxPathNodes = 512;
inline constexpr double kCourseExtent = 2000.0;
inline constexpr double kMaxFallDepth = 100.0;
// A piece's scale per axis: magnitude from 0.01 to 1000 (negative mirrors).
inline constexpr double kMinPieceScale = 0.01;
inline constexpr double kMaxPieceScale = 1000.0;

struct CoursePiece {
  std::string templateName;
  std::string name;
  qf::Vector3 position{0.0f};
  qf::Vector3 rotation{0.0f};             // Euler angles, degrees
  qf::Vector3 scale{1.0f};                // local scale (a designer's tools set it; shipped pieces keep 1)
  nlohmann::json values = nlohmann::json::object();  // numbers by field name
};

struct CourseData {
  std::string name;  // resource name: "Track_<n>" or "Track_Multiplayer_<n>"
  Level_Details details;
  std::vector<CoursePiece> pieces;
  std::vector<qf::Vector3> path;
  float fallHeight = -3.0f;
  std::vector<qf::Vector3> coins;
  bool multiplayer() const;
};

// Parses and validates; false with "<label>: <field>: <what is wrong>" in *error.
bool ParseCourse(const std::string& text, const std::string& label, CourseData* out, std::string* error);
bool ReadCourseFile(const std::string& path, CourseData* out, std::string* error);
std::string WriteCourse(const CourseData& course);
bool WriteCourseFile(const std::string& path, const CourseData& course, std::string* error);

// assets/courses/<name>.json
std::string CoursePath(const std::string& resourceName);

}  // namespace game
