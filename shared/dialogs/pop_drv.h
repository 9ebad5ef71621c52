#pragma once
// Asks for the drive (on Linux: the mount folder) of a medium to insert.
#include <string>

class QWidget;

namespace trv {
// The drive text as edited; "参照" browses for a folder.
std::string Pop_Drv(const std::string& drive, QWidget* parent = nullptr);
} // namespace trv
