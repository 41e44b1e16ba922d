// Checks the includes of a source tree against the table of layers (cmake/layers.txt).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct LayerRule {
    int rank = 0;
    std::string folder;
    std::vector<std::string> only;  // when not empty, the only other folders it may include
    bool qt = false;
    bool plugin = false;  // each subfolder is a plug-in that includes only plugins/sdk and itself
};

struct LayerViolation {
    std::string file;  // relative to the tree's root
    int line = 0;
    std::string include;
    std::string reason;
};

// Reads "rank folder [only=a,b] [qt] [plugin]" lines; '#' starts a comment. Throws on a bad line.
std::vector<LayerRule> ReadLayerTable(const std::filesystem::path& table);

// Every source and header below root, except in tests/, bench/, tools/ and build or hidden folders.
std::vector<LayerViolation> CheckLayers(const std::filesystem::path& root,
                                        const std::vector<LayerRule>& rules);

std::string Describe(const LayerViolation& v);
