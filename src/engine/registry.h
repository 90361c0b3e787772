#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/id_counter.h"

// The registry convention every record kind follows: ids from a per-kind counter that
// only grows, lists in insertion order, lookups that return null, and unloading that
// finds the entry by id (so a record that is not listed is still released safely).

template <class T>
T* find_by_id(const std::vector<T*>& list, int32_t id)
{
    for (T* record : list)
        if (record->id == id) return record;
    return nullptr;
}

template <class T>
void erase_by_id(std::vector<T*>& list, int32_t id)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const T* record) { return record->id == id; });
    if (it != list.end()) list.erase(it);
}

// Allocate a record, give it its back-pointer and the next id, and list it.
template <class T, class Game>
T* create_registered(Game* game, std::vector<T*>& list, int32_t& counter)
{
    T* record = new T();
    record->game = game;
    record->id = next_id(counter, list);
    list.push_back(record);
    return record;
}

// Unload the last record of a list until it is empty. Each unload() removes its record
// from the list; a record that fails to do so is dropped here so the loop always ends.
template <class T>
void unload_all(std::vector<T*>& list)
{
    while (!list.empty()) {
        T* last = list.back();
        size_t before = list.size();
        last->unload();
        if (list.size() == before) list.pop_back();
    }
}
