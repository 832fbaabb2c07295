#pragma once
// The local cache of traffic-administration areas: table "messagelist" of the
// SQLite file "message.sqlite" in the documents folder. One connection for the
// app's run, opened before the first operation; when it cannot be opened,
// queries give nothing and inserts are dropped. Main thread only.

#include "base/JTCarHouseModel.h"
#include "base/PKRequestTool.h"

#include <string>
#include <vector>

class FHMessageTool {
public:
    // Adds, in one transaction, every area whose id the cache does not know;
    // known areas are never updated.
    static void addData(const platform::RecordList<JTCarHouseModel>& areas);
    // Every row, highest carID first; `id` is the carID as text.
    static platform::RecordList<JTCarHouseModel> allData();
    // For every row with this plate prefix and letter, in insertion order:
    // its carorg, then its frameno.
    static std::vector<std::string> CarorgOrFrameno(const std::string& lsprefix, const std::string& lsnum);
    static void removeAllData();
    // Deletes the rows whose carID is the integer value of `carID`.
    static void removeOneData(const std::string& carID);

    // GetTrafficAdminList.ashx: a successful list goes into the cache, then
    // to `complete` (any code); failures reach `error`.
    static void requestAreas(std::function<void(const platform::RecordList<JTCarHouseModel>&, int)> complete = {}, PKErrorCallback error = {});

    // Closes the connection; the next operation opens the file again (tests
    // use a fresh documents folder per case).
    static void closeDatabase();
    static bool isOpen();
};
