#pragma once

#include <QString>

// Copies the asset at assetRoot/assetPath into folder under its file name and returns the copy's path. A copy
// of the same length is kept as it is; a folder at the target is returned untouched. Throws
// std::runtime_error when the asset cannot be read or the copy cannot be written.
QString copyAssetFile(const QString& assetRoot, const QString& assetPath, const QString& folder);
