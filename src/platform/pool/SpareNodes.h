#pragma once
// Node-based maps whose keys come and go all run long (cells of the path, spawned instances)
// keep the nodes of erased entries (`map.extract(it)`) in a spare list; inserting into such a
// map goes through here, so once it has grown it makes no heap calls.
#include <utility>
#include <vector>

namespace tw {

// Inserts `key`, which the map does not hold yet, with `value`: in a spare node when there is one.
template <class Map, class Value>
typename Map::iterator InsertReusingNode(Map& map, std::vector<typename Map::node_type>& spares,
                                         const typename Map::key_type& key, Value&& value) {
    if (spares.empty()) return map.try_emplace(key, std::forward<Value>(value)).first;
    auto node = std::move(spares.back());
    spares.pop_back();
    node.key() = key;
    node.mapped() = std::forward<Value>(value);
    return map.insert(std::move(node)).position;
}

}  // namespace tw
