// The list checker: a window of its own where a person opens, drops or pastes a list, sees
// each column's detected identifier (and changes it), and gets every value's verdict with
// counts, a filter for the rows with a problem, an annotated copy and a printable report.
// Reading, checking and writing run on a worker thread that hands back values; the window
// only polls its progress, so it answers while a million rows are checked. The list read is
// never written.
#pragma once

#include "checkdigit/Identifier.h"
#include "lists/ListCheck.h"
#include "lists/ListFile.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace ui::lists {

class ListCheckModel;

class ListCheckWindow : public QWidget {
    Q_OBJECT

public:
    explicit ListCheckWindow(QWidget* parent = nullptr);
    ~ListCheckWindow() override;

    // Reads and checks a file (`sheet` of a workbook; the first when empty).
    void OpenFile(const QString& path, const QString& sheet = {});
    // Reads and checks pasted text: a column of values, or rows with separators.
    void OpenText(const QString& text);
    // Checks column `column` (0-based) as `identifier` (nullptr: not checked).
    void SetColumnType(std::size_t column, const checkdigit::Identifier* identifier);
    void SetProblemsOnly(bool problemsOnly);
    // Writes the annotated copy (CSV or XLSX by the extension) on the worker.
    void ExportTo(const QString& path);
    bool SaveReportPdfTo(const QString& path);
    void Cancel();

    bool Busy() const { return worker_.joinable() && !idle_; }
    QString StatusText() const;
    ListCheckModel* Model() const { return model_; }
    const std::vector<::lists::ColumnChoice>& Choices() const { return choices_; }

signals:
    // A double-click on a checked value: the identifier's name ("nif") and the value.
    void OpenNumberRequested(const QString& type, const QString& value);
    // Reading, checking or writing ended (done, failed or cancelled).
    void WorkFinished();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Work = std::function<std::function<void()>(std::stop_token, std::atomic<std::size_t>&)>;

    void BuildWidgets();
    void StartWork(const QString& what, std::size_t total, Work work);
    void FinishWork(std::uint64_t generation, const std::function<void()>& apply);
    void PollProgress();
    void ShowPreview(const QString& path);
    void Load(std::function<::lists::ListDocument()> read, const QString& name);
    void ShowList(std::shared_ptr<const ::lists::ListDocument> document, const QString& name);
    void StartCheck();
    void ShowTypes();
    void ShowCounts();
    void WidenVerdictColumns();
    void ShowError(const QString& message);
    void ShowStatus(const QString& message);
    void OnDoubleClick(const QModelIndex& index);
    void AskOpen();
    void AskExport();
    void AskPrint();
    void AskPdf();

    ListCheckModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QWidget* typeStrip_ = nullptr;
    QHBoxLayout* typeLayout_ = nullptr;
    QComboBox* sheets_ = nullptr;
    QCheckBox* problemsOnly_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::vector<QWidget*> needList_; // commands that need a checked list
    QTimer* poll_ = nullptr;

    std::shared_ptr<const ::lists::ListDocument> document_;
    QString path_;     // the file read, for the report and the sheet chooser
    QString listName_; // as the report names it
    bool hasHeader_ = false;
    std::vector<::lists::ColumnChoice> choices_;

    std::jthread worker_;
    std::atomic<std::size_t> done_{0};
    std::size_t total_ = 0;
    bool idle_ = true;
    std::uint64_t generation_ = 0; // of the work running or last run
};

} // namespace ui::lists
