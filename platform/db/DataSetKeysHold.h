#pragma once

namespace db {

// While one is alive, a dataset opened with its keys in the background
// (DataSet::SetKeysInBackground) leaves the rest of its keys for when the
// last hold ends, not for the next pass of the event loop: the program
// holds them until its main window is first painted. A call that needs
// the keys still reads them at once.
class BackgroundKeysHold {
public:
    BackgroundKeysHold();
    ~BackgroundKeysHold();
    BackgroundKeysHold(const BackgroundKeysHold&) = delete;
    BackgroundKeysHold& operator=(const BackgroundKeysHold&) = delete;
};

// The time of one part of the rest of the keys, one part per pass of the
// event loop (50 ms); 0 reads parts of 512 keys (tests).
void SetBackgroundKeysPartMs(long long ms);

} // namespace db
