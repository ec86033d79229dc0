// The files of an update as the control file lists them.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace selfupdate {

struct TFileDescription {
    QString URL;
    QString LocalVersion;
    QString NewVersion;
    std::int32_t NewSize = 0;
    std::int32_t NewCheckSum = -1;
    QString NewCustomVer;
    QString NewDate;
    QString NewTime;
    QString Description;
    QString TargetDir;
    bool Compressed = false;
    std::int32_t FileSize = 0;
    bool Mandatory = false;
    bool Preselect = true;
    bool Hidden = false;
    bool Selected = false;
    QString Sha256; // signed releases: the digest the signed control file gives

};

// An ordered list that owns its items; removing an item frees it and closes the gap.
class TFileList {
public:
    int ActiveItem = 0;

    TFileDescription& Add() { return Insert(Count()); }
    TFileDescription& Insert(int index) {
        items_.insert(index, std::make_shared<TFileDescription>());
        return *items_[index];
    }
    TFileDescription& Items(int index) { return *items_[index]; }
    const TFileDescription& Items(int index) const { return *items_[index]; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    void Delete(int index) { items_.removeAt(index); }

    std::int64_t TotalSize() const {
        std::int64_t sum = 0;
        for (const auto& item : items_)
            sum += item->FileSize;
        return sum;
    }
    std::int64_t CompletedSize() const {
        std::int64_t sum = 0;
        for (int i = 0; i < ActiveItem && i < Count(); ++i)
            sum += items_[i]->FileSize;
        return sum;
    }

private:
    QList<std::shared_ptr<TFileDescription>> items_;
};

} // namespace selfupdate
