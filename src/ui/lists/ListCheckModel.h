// The rows of a checked list for a table view: the list's own columns and, after each checked
// column, its verdict. A model over the data (nothing per cell is stored in the view), so a
// million rows scroll as smoothly as ten; the rows with a problem can be shown alone.
#pragma once

#include "lists/ListCheck.h"
#include "lists/ListFile.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace ui::lists {

class ListCheckModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // A new list: its cells, whether row 0 is its header, and the type of each column
    // (nullptr where none); verdicts come later with SetVerdicts.
    void SetList(std::shared_ptr<const ::lists::ListDocument> document, bool hasHeader);
    void SetVerdicts(std::vector<::lists::CheckedColumn> checked);
    void SetProblemsOnly(bool problemsOnly);

    const std::vector<::lists::CheckedColumn>& Checked() const { return checked_; }
    bool HasHeader() const { return hasHeader_; }
    const ::lists::ListDocument* Document() const { return document_.get(); }
    // The list row and its checked column behind a view cell; false for a cell of no checked
    // column.
    bool CheckedCellAt(const QModelIndex& index, std::size_t& row,
                       const ::lists::CheckedColumn*& column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct ViewColumn {
        std::size_t listColumn;
        int checked; // index into checked_ for a verdict column, -1 for a list column
    };
    void RebuildColumns();
    void RebuildRows();

    std::shared_ptr<const ::lists::ListDocument> document_;
    bool hasHeader_ = false;
    std::vector<::lists::CheckedColumn> checked_;
    std::vector<ViewColumn> columns_;
    bool problemsOnly_ = false;
    std::vector<std::uint32_t> problemRows_; // list rows shown when problemsOnly_
};

} // namespace ui::lists
