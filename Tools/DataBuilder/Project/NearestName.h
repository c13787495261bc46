#pragma once

#include <string>
#include <vector>

class TypeTree;

// The edit distance (insertions, deletions and substitutions of one byte each) between a and b.
size_t EditDistance(const std::string& a, const std::string& b);

// The candidate nearest to name, for a "did you mean" hint; empty without candidates.
// Candidates are dotted paths: one whose last name is close to name's last name counts as close
// too, so a field written at the wrong depth finds its place ("startLifetime" finds
// "InitialModule.startLifetime"). Ties go to the earlier candidate.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);

// The paths of every field of a type tree under the names a project file gives them: nested
// fields joined by '.', an array's element fields after "[]" ("m_Curve[].time"), the element
// and count nodes of arrays, strings and maps left out (a map's values under "[]" too), and an
// object reference one field.
std::vector<std::string> ListFieldPaths(const TypeTree& root);
