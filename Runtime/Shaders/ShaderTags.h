#pragma once

#include <string>

// The process-wide table of tag names and values: each text gets an ID in order of first use
// from 0, texts differing only in letter case sharing one. Runtime tags store these IDs.
int GetTagID(const std::string& name);
// The text of an ID, or "<unknown tag>".
std::string GetTagName(int id);
void ClearTagTable();
