/*
 * Presents a shared, read-only list document as a flat table. In it, each list column is followed
 * by one verdict column for each checked entry that names it. Each of the three setters wraps its
 * change in a model reset and rebuilds the derived columns_ and problemRows_ before the reset
 * ends. View rows map to list rows by skipping the header row or, when filtering, through
 * problemRows_; data, headerData and CheckedCellAt all use that same mapping. Verdict text is
 * formatted on each request, so no per-cell text is kept.
 */
#include "ui/lists/ListCheckModel.h"

#include <QBrush>
#include <QColor>

namespace ui::lists {

using ::lists::CellVerdict;

void ListCheckModel::SetList(std::shared_ptr<const ::lists::ListDocument> document,
                             bool hasHeader) {
    beginResetModel();
    document_ = std::move(document);
    hasHeader_ = hasHeader;
    // Verdicts belong to the previous document, so they are dropped before the rebuild. Until
    // SetVerdicts is called, the view shows only list columns.
    checked_.clear();
    RebuildColumns();
    RebuildRows();
    endResetModel();
}

void ListCheckModel::SetVerdicts(std::vector<::lists::CheckedColumn> checked) {
    beginResetModel();
    checked_ = std::move(checked);
    RebuildColumns();
    RebuildRows();
    endResetModel();
}

void ListCheckModel::SetProblemsOnly(bool problemsOnly) {
    beginResetModel();
    problemsOnly_ = problemsOnly;
    RebuildRows();
    endResetModel();
}

void ListCheckModel::RebuildColumns() {
    columns_.clear();
    if (!document_)
        return;
    for (std::size_t column = 0; column < document_->table.ColumnCount(); ++column) {
        // Each list column is followed by one view column for each checked_ entry that names it.
        // With three list columns and checked_ holding only column 1, columns_ becomes (0,-1),
        // (1,-1), (1,0), (2,-1): four view columns.
        columns_.push_back({column, -1});
        for (std::size_t c = 0; c < checked_.size(); ++c) {
            if (checked_[c].column == column)
                columns_.push_back({column, static_cast<int>(c)});
        }
    }
}

void ListCheckModel::RebuildRows() {
    problemRows_.clear();
    // problemRows_ is built only while filtering; otherwise it stays empty and rows map by the
    // header offset.
    if (!document_ || !problemsOnly_)
        return;
    // verdicts is indexed by list row, header included, so row indexes it directly. A row is
    // recorded once, at its first invalid or malformed verdict in any checked column. Empty cells
    // do not make a row a problem.
    for (std::size_t row = hasHeader_ ? 1 : 0; row < document_->table.RowCount(); ++row) {
        for (const ::lists::CheckedColumn& column : checked_) {
            const CellVerdict verdict = column.verdicts[row];
            if (verdict == CellVerdict::invalid || verdict == CellVerdict::malformed) {
                problemRows_.push_back(static_cast<std::uint32_t>(row));
                break;
            }
        }
    }
}

int ListCheckModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !document_)
        return 0;
    if (problemsOnly_)
        return static_cast<int>(problemRows_.size());
    // The unfiltered count leaves out the header row: a 101-row table with a header shows 100
    // rows.
    return static_cast<int>(document_->table.RowCount() - (hasHeader_ ? 1 : 0));
}

int ListCheckModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool ListCheckModel::CheckedCellAt(const QModelIndex& index, std::size_t& row,
                                   const ::lists::CheckedColumn*& column) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return false;
    const ViewColumn& view = columns_[static_cast<std::size_t>(index.column())];
    row = problemsOnly_ ? problemRows_[static_cast<std::size_t>(index.row())]
                        : static_cast<std::size_t>(index.row()) + (hasHeader_ ? 1 : 0);
    // The match is on listColumn, not on view.checked. The plain list column of a checked column
    // therefore also returns true, with the first checked entry for that column.
    for (const ::lists::CheckedColumn& checked : checked_) {
        if (checked.column == view.listColumn) {
            column = &checked;
            return true;
        }
    }
    return false;
}

QVariant ListCheckModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !document_)
        return {};
    const ViewColumn& view = columns_[static_cast<std::size_t>(index.column())];
    const std::size_t row = problemsOnly_
                                ? problemRows_[static_cast<std::size_t>(index.row())]
                                : static_cast<std::size_t>(index.row()) + (hasHeader_ ? 1 : 0);
    const std::string_view cell = document_->table.Cell(row, view.listColumn);
    // List columns supply only display and edit text, with no colour or tooltip.
    if (view.checked < 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
        return {};
    }
    const ::lists::CheckedColumn& checked = checked_[static_cast<std::size_t>(view.checked)];
    const CellVerdict verdict = checked.verdicts[row];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // The reason is worked out for the rows on screen only.
        if (verdict == CellVerdict::valid || verdict == CellVerdict::empty)
            return QString::fromUtf8(::lists::CellVerdictWord(verdict).data());
        return QString::fromStdString(::lists::DescribeCell(*checked.identifier, cell));
    }
    case Qt::ForegroundRole:
        // Problem verdicts are drawn in dark red and valid ones in dark green; empty cells keep
        // the view's default colour.
        if (verdict == CellVerdict::invalid || verdict == CellVerdict::malformed)
            return QBrush(QColor(0x80, 0x00, 0x00));
        if (verdict == CellVerdict::valid)
            return QBrush(QColor(0x00, 0x60, 0x00));
        return {};
    default:
        return {};
    }
}

QVariant ListCheckModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !document_)
        return {};
    if (orientation == Qt::Vertical) {
        const std::size_t row = problemsOnly_
                                    ? problemRows_[static_cast<std::size_t>(section)]
                                    : static_cast<std::size_t>(section) + (hasHeader_ ? 1 : 0);
        // The number shown is the source line of the mapped list row, not the view row, so
        // filtered rows keep their numbers from the file.
        return static_cast<qulonglong>(document_->table.SourceLine(row));
    }
    if (section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    const ViewColumn& view = columns_[static_cast<std::size_t>(section)];
    const QString name =
        QString::fromStdString(::lists::ColumnName(document_->table, hasHeader_, view.listColumn));
    // WidenVerdictColumns recognises verdict columns by this suffix, so the two must change
    // together.
    return view.checked < 0 ? name : name + QStringLiteral(" (verificação)");
}

} // namespace ui::lists
