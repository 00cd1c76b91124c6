// Course assembly from a course file: the root "Track_<n>" with Track_Data, every piece created
// from its template at its place with its values, the walkthrough path (a Spline under
// "_WalkthroughPath_<n>" with nodes "000", "001", ...), the "Fall_Detector" object and, for
// multiplayer courses, the two coin slots. Courses are also registered as templates by name.
#pragma once

#include <cstdint>
#include <string>

#include "course/course_file.h"
#include "platform/core/core.h"

namespace game {

// Builds the course's objects; nullptr with *error when a piece cannot be made.
qf::GameObject* BuildCourse(const CourseData& course, std::string* error = nullptr);
// Reads assets/courses/<name>.json and builds it; nullptr with *error (file and field named).
qf::GameObject* LoadCourse(const std::string& resourceName, std::string* error = nullptr);
// Registers the template <name> (reads the file when instantiated; logs and gives nullptr on a
// bad file). Also registers the piece templates. Returns false if the file does not exist.
bool RegisterCourseTemplate(const std::string& resourceName);
// Sets a piece's per-piece values on its obstacle components (names as in PieceInfo::values).
void ApplyPieceValues(qf::GameObject* piece, const nlohmann::json& values);
// The seed of the random choices of piece pieceIndex of a course (the same on every run).
uint32_t CourseSeed(const std::string& courseName, int pieceIndex);
// The number of the node-naming rule: "000" ... "009", "010" ... "099", "0100" ...
std::string PathNodeName(int index);

}  // namespace game
