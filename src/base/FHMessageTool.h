#pragma once
// The local cache of traffic-administration areas: table "messagelist" of the
// SQLite file "message.sqlite" in the documents folder. One connection for the
// app's run, opened before the first operation; when it cannot be opened,
// queries give nothing and inserts are dropped. Called on the main thread
// only; a downloaded list is written by a thread of the cache's own.

#include "base/JTCarHouseModel.h"
#include "base/PKRequestTool.h"

#include <string>
#include <vector>

class FHMessageTool {
public:
    // Adds, in one transaction, every area whose id the cache does not know;
    // known areas are never updated.
    static void addData(const platform::RecordList<JTCarHouseModel>& areas);
    // The same on a thread of the cache's own, through a connection of its
    // own. The list travels to that thread and comes back to `then`, on the
    // main loop, once it is committed: until then nothing else may touch its
    // records, and reads see the cache without it. Lists are written one at
    // a time, in the order given.
    static void addDataInBackground(platform::RecordList<JTCarHouseModel> areas,
        std::function<void(platform::RecordList<JTCarHouseModel>)> then = {});
    // Every row, highest carID first; `id` is the carID as text.
    static platform::RecordList<JTCarHouseModel> allData();
    // For every row with this plate prefix and letter, in insertion order:
    // its carorg, then its frameno.
    static std::vector<std::string> CarorgOrFrameno(const std::string& lsprefix, const std::string& lsnum);
    static void removeAllData();
    // Deletes the rows whose carID is the integer value of `carID`.
    static void removeOneData(const std::string& carID);

    // GetTrafficAdminList.ashx: a successful list goes into the cache in the
    // background, then to `complete` (any code); failures reach `error`.
    static void requestAreas(std::function<void(const platform::RecordList<JTCarHouseModel>&, int)> complete = {}, PKErrorCallback error = {});

    // Waits for a list being written, then closes the connection; the next
    // operation opens the file again (tests use a fresh documents folder per
    // case).
    static void closeDatabase();
    static bool isOpen();
};
