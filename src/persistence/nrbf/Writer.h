#pragma once

#include "persistence/nrbf/Graph.h"

#include <string>

namespace nrbf {

// Writes the graph as the standard formatter lays it out: the root (id 1) first, then every
// object in the order it was first referred to; the first object of each class with its members
// and types, later ones by metadata id; strings inline where first met, equal strings once; runs
// of empty entries compressed. The graph must be well formed: indices in range, primitive
// members holding primitives of their type, references where the declared type needs them.
std::string write(const Graph& graph);

} // namespace nrbf
