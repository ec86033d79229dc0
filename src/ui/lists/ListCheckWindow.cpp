/*
 * Runs the list checker window: reading a file or pasted text, detecting column types, checking
 * them, and exporting or reporting the result. Each long step goes through StartWork, which runs a
 * work function on one jthread and gets back a closure that FinishWork applies on the GUI thread.
 * A generation counter discards answers from work that was replaced before it answered. Load reads
 * the list and detects its types, and its closure shows the list and calls StartCheck.
 * StartCheck's closure then hands the verdicts to the model and enables the commands that need a
 * list. A timer polls the worker's atomic row counter to drive the progress bar.
 */
#include "ui/lists/ListCheckWindow.h"

#include "lists/Annotated.h"
#include "lists/ListError.h"
#include "ui/lists/ListCheckModel.h"
#include "ui/lists/ListReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ui::lists {

namespace {

// Progress is read from the atomic counter every 50 ms, instead of the worker posting an update
// per row.
constexpr int PollMilliseconds = 50;
// The start of a text file shown while the whole of it is read: a screenful in a few
// milliseconds, where reading a million rows takes a second.
constexpr qint64 PreviewBytes = 256 * 1024;

// The singular word is used only for exactly one: Counted(1, ...) gives "1 válido" and Counted(0,
// ...) gives "0 válidos".
QString Counted(std::size_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

} // namespace

// Qt::Window makes this a separate top-level window even though it has a parent, so the parent
// owns it but does not contain it.
ListCheckWindow::ListCheckWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmListCheck"));
    setWindowTitle(QStringLiteral("Verificar lista"));
    setAcceptDrops(true);
    BuildWidgets();
    resize(900, 600);
}

ListCheckWindow::~ListCheckWindow() {
    worker_.request_stop(); // the jthread joins; the work it drops posts nothing that runs
}

void ListCheckWindow::BuildWidgets() {
    auto* layout = new QVBoxLayout(this);

    auto* commands = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("Abrir..."), this);
    open->setObjectName(QStringLiteral("btnOpenList"));
    auto* paste = new QPushButton(QStringLiteral("Colar coluna"), this);
    paste->setObjectName(QStringLiteral("btnPasteList"));
    sheets_ = new QComboBox(this);
    sheets_->setObjectName(QStringLiteral("cbSheet"));
    sheets_->setVisible(false);
    auto* exportCopy = new QPushButton(QStringLiteral("Exportar..."), this);
    exportCopy->setObjectName(QStringLiteral("btnExportList"));
    auto* print = new QPushButton(QStringLiteral("Imprimir relatório..."), this);
    print->setObjectName(QStringLiteral("btnPrintReport"));
    auto* pdf = new QPushButton(QStringLiteral("Relatório em PDF..."), this);
    pdf->setObjectName(QStringLiteral("btnPdfReport"));
    problemsOnly_ = new QCheckBox(QStringLiteral("Só as linhas com problemas"), this);
    problemsOnly_->setObjectName(QStringLiteral("chkProblemsOnly"));
    for (QWidget* widget :
         {static_cast<QWidget*>(open), static_cast<QWidget*>(paste), static_cast<QWidget*>(sheets_),
          static_cast<QWidget*>(exportCopy), static_cast<QWidget*>(print),
          static_cast<QWidget*>(pdf), static_cast<QWidget*>(problemsOnly_)})
        commands->addWidget(widget);
    commands->addStretch();
    layout->addLayout(commands);
    // These commands start disabled. StartCheck's closure enables them, and nothing in this window
    // disables them again.
    needList_ = {exportCopy, print, pdf, problemsOnly_};
    for (QWidget* widget : needList_)
        widget->setEnabled(false);

    // The detected type of every column, changeable, above the table.
    auto* strip = new QScrollArea(this);
    strip->setObjectName(QStringLiteral("sbColumnTypes"));
    strip->setWidgetResizable(true);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setMaximumHeight(60);
    // typeStrip_ holds the label and combo pairs that ShowTypes rebuilds for every new list.
    typeStrip_ = new QWidget(strip);
    typeLayout_ = new QHBoxLayout(typeStrip_);
    typeLayout_->setContentsMargins(0, 0, 0, 0);
    strip->setWidget(typeStrip_);
    layout->addWidget(strip);

    model_ = new ListCheckModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tvList"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // Fixed row heights: the view then never measures a million rows.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The extra 6 pixels pad the font's line height.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setDefaultSectionSize(180);
    layout->addWidget(table_, 1);

    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("lblListCounts"));
    counts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(counts_);

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(
        QStringLiteral("Abra uma lista (CSV, texto, XLSX ou ODS), arraste-a para aqui ou cole uma "
                       "coluna."),
        this);
    status_->setObjectName(QStringLiteral("lblListStatus"));
    status_->setWordWrap(true);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbListWork"));
    progress_->setVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("btnCancelList"));
    cancel_->setVisible(false);
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    bottom->addWidget(cancel_);
    layout->addLayout(bottom);

    poll_ = new QTimer(this);
    poll_->setInterval(PollMilliseconds);
    connect(poll_, &QTimer::timeout, this, [this] { PollProgress(); });
    connect(open, &QPushButton::clicked, this, [this] { AskOpen(); });
    connect(paste, &QPushButton::clicked, this,
            [this] { OpenText(QApplication::clipboard()->text()); });
    connect(exportCopy, &QPushButton::clicked, this, [this] { AskExport(); });
    connect(print, &QPushButton::clicked, this, [this] { AskPrint(); });
    connect(pdf, &QPushButton::clicked, this, [this] { AskPdf(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(problemsOnly_, &QCheckBox::toggled, this, [this](bool on) { SetProblemsOnly(on); });
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index); });
    // activated fires only on a user's choice, not on the setCurrentText in ShowList, so showing a
    // list does not reload it. A pasted list has no path and is never reloaded.
    connect(sheets_, &QComboBox::activated, this, [this](int index) {
        if (!path_.isEmpty())
            OpenFile(path_, sheets_->itemText(index));
    });
}

QString ListCheckWindow::StatusText() const {
    return status_->text();
}

void ListCheckWindow::ShowStatus(const QString& message) {
    // Clears the colour ShowError may have left, so a later plain status is not shown in red.
    status_->setStyleSheet(QString());
    status_->setText(message);
}

void ListCheckWindow::ShowError(const QString& message) {
    status_->setStyleSheet(QStringLiteral("color: #800000"));
    status_->setText(message);
}

void ListCheckWindow::StartWork(const QString& what, std::size_t total, Work work) {
    // Only one work runs at a time. A running work is asked to stop and joined before the next
    // starts, and that join blocks the GUI thread until the work notices its stop token.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    idle_ = false;
    done_ = 0;
    total_ = total;
    ShowStatus(what);
    // A total of 0 gives the range 0..0, which the bar draws as busy; otherwise progress is
    // counted in thousandths.
    progress_->setRange(0, total == 0 ? 0 : 1000); // no total: a busy bar
    progress_->setValue(0);
    progress_->setVisible(true);
    cancel_->setVisible(true);
    poll_->start();
    // The generation is taken before the thread starts and travels with its answer, so FinishWork
    // can recognise an answer that is no longer current.
    const std::uint64_t generation = ++generation_;
    worker_ = std::jthread([this, generation, work = std::move(work)](std::stop_token stop) {
        std::function<void()> apply;
        try {
            // The work writes its progress into done_ and returns the closure to run on the GUI
            // thread. A ListError or bad_alloc is turned into an error closure instead.
            apply = work(stop, done_);
        } catch (const ::lists::ListError& error) {
            const QString message = QString::fromUtf8(error.what());
            apply = [this, message] { ShowError(message); };
        } catch (const std::bad_alloc&) {
            apply = [this] { ShowError(QStringLiteral("Não há memória para esta lista.")); };
        }
        // A stop request replaces whatever the work produced, even a finished result, with the
        // cancelled status.
        if (stop.stop_requested())
            apply = [this] { ShowStatus(QStringLiteral("Cancelado.")); };
        // The call is queued to this object's thread, so FinishWork and the closure run on the GUI
        // thread. Because this is the context object, Qt drops the call if the window is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this, generation, apply] { FinishWork(generation, apply); },
            Qt::QueuedConnection);
    });
}

void ListCheckWindow::FinishWork(std::uint64_t generation, const std::function<void()>& apply) {
    // The answer of a work replaced before its answer arrived (a type changed while the list
    // was being checked) is dropped: the work that replaced it answers for both.
    if (generation != generation_)
        return;
    // The finished thread is joined so that worker_ is free before apply possibly starts another
    // work.
    worker_.join();
    // idle_ is set before apply runs. If apply starts another work, as Load's closure does through
    // StartCheck, StartWork clears idle_, and WorkFinished waits for the end of that work.
    idle_ = true;
    poll_->stop();
    progress_->setVisible(false);
    cancel_->setVisible(false);
    apply();
    if (idle_)
        emit WorkFinished();
}

void ListCheckWindow::PollProgress() {
    // The value is done_ * 1000 / total_: 250 of 1000 rows checked gives 250 on the 0..1000 bar.
    if (total_ > 0)
        progress_->setValue(static_cast<int>(done_.load() * 1000 / total_));
}

void ListCheckWindow::Cancel() {
    if (worker_.joinable())
        worker_.request_stop();
}

void ListCheckWindow::ShowPreview(const QString& path) {
    QFile file(path);
    // A file no larger than PreviewBytes gets no preview and simply waits for the full read.
    if (!file.open(QIODevice::ReadOnly) || file.size() <= PreviewBytes)
        return;
    QByteArray start = file.read(PreviewBytes);
    // Workbooks are read whole; a text file is cut after its last complete line.
    if (start.startsWith("PK") || start.startsWith("\xD0\xCF") || start.lastIndexOf('\n') < 0)
        return;
    // Keeps everything through the last newline, so no row is cut mid-line. For example, if a
    // 262144-byte read has its last newline at offset 262000, 262001 bytes are kept.
    start.truncate(start.lastIndexOf('\n') + 1);
    try {
        auto preview = std::make_shared<::lists::ListDocument>(
            ::lists::ReadListBytes(std::string_view(start.constData(), start.size())));
        // The preview reaches the model only. document_, the type strip and the command buttons
        // keep their previous state until Load's closure replaces them.
        model_->SetList(preview, ::lists::FirstRowIsHeader(preview->table));
    } catch (const ::lists::ListError&) {
        // A quote open across the cut, or any other fault: the whole read will say.
    }
}

void ListCheckWindow::OpenFile(const QString& path, const QString& sheet) {
    path_ = path;
    ShowPreview(path);
    // encodeName gives the path in the local file-system encoding for the std::string readers.
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string sheetName = sheet.toStdString();
    // The path and the sheet name are captured by value, so the worker thread reads its own
    // copies.
    Load([file, sheetName] { return ::lists::ReadListFile(file, sheetName); },
         QFileInfo(path).fileName());
}

void ListCheckWindow::OpenText(const QString& text) {
    path_.clear();
    // Pasted text is handed over as UTF-8 bytes, through the same reader that parses a file's
    // bytes.
    const std::string bytes = text.toStdString();
    Load([bytes] { return ::lists::ReadListBytes(bytes); }, QStringLiteral("lista colada"));
}

void ListCheckWindow::Load(std::function<::lists::ListDocument()> read, const QString& name) {
    StartWork(QStringLiteral("A ler %1...").arg(name), 0,
              [this, read = std::move(read), name](std::stop_token, std::atomic<std::size_t>&) {
                  // This runs on the worker thread, so reading, header detection and type
                  // detection all happen off the GUI thread. The closure only stores and shows the
                  // results.
                  auto document = std::make_shared<::lists::ListDocument>(read());
                  const bool hasHeader = ::lists::FirstRowIsHeader(document->table);
                  auto choices = ::lists::DetectColumns(document->table, hasHeader);
                  return std::function<void()>([this, document, hasHeader, choices, name] {
                      hasHeader_ = hasHeader;
                      choices_ = choices;
                      ShowList(document, name);
                      // Checking starts as a new work immediately after the list is shown, which
                      // is why FinishWork tests idle_ after apply.
                      StartCheck();
                  });
              });
}

void ListCheckWindow::ShowList(std::shared_ptr<const ::lists::ListDocument> document,
                               const QString& name) {
    document_ = std::move(document);
    listName_ = name;
    // If the box was ticked, the toggled signal runs SetProblemsOnly(false) on the model's current
    // contents before the new list replaces them.
    problemsOnly_->setChecked(false);
    model_->SetList(document_, hasHeader_);
    sheets_->clear();
    for (const std::string& sheet : document_->sheetNames)
        sheets_->addItem(QString::fromStdString(sheet));
    sheets_->setCurrentText(QString::fromStdString(document_->sheetName));
    // The sheet selector appears only for a workbook with more than one sheet.
    sheets_->setVisible(document_->sheetNames.size() > 1);
    ShowTypes();
}

void ListCheckWindow::ShowTypes() {
    // takeAt(0) is repeated until the layout is empty, which removes every pair and the trailing
    // stretch. Deleting a combo also removes its connection to SetColumnType.
    while (QLayoutItem* item = typeLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!document_)
        return;
    for (const ::lists::ColumnChoice& choice : choices_) {
        auto* label = new QLabel(QString::fromStdString(::lists::ColumnName(
                                     document_->table, hasHeader_, choice.column)) +
                                     QStringLiteral(":"),
                                 typeStrip_);
        auto* types = new QComboBox(typeStrip_);
        // Columns are numbered from 1 in the object name, so column 0 gets cbColumnType1;
        // SetColumnType finds the combo by this same name.
        types->setObjectName(QStringLiteral("cbColumnType%1").arg(choice.column + 1));
        types->addItem(QStringLiteral("(nenhum)"), QString());
        for (const checkdigit::Identifier& identifier : checkdigit::Identifiers())
            types->addItem(QString::fromUtf8(identifier.title.data(),
                                             static_cast<qsizetype>(identifier.title.size())),
                           QString::fromUtf8(identifier.name.data(),
                                             static_cast<qsizetype>(identifier.name.size())));
        if (choice.identifier != nullptr)
            types->setCurrentIndex(types->findData(
                QString::fromUtf8(choice.identifier->name.data(),
                                  static_cast<qsizetype>(choice.identifier->name.size()))));
        const std::size_t column = choice.column;
        connect(types, &QComboBox::activated, this, [this, types, column](int index) {
            SetColumnType(column, checkdigit::FindIdentifier(
                                      types->itemData(index).toString().toStdString()));
        });
        typeLayout_->addWidget(label);
        typeLayout_->addWidget(types);
    }
    typeLayout_->addStretch();
}

void ListCheckWindow::SetColumnType(std::size_t column, const checkdigit::Identifier* identifier) {
    // Every choice for the column gets the new identifier. The combo is then synced, which matters
    // when the call did not come from the combo, and a fresh check replaces any running one.
    for (::lists::ColumnChoice& choice : choices_) {
        if (choice.column == column)
            choice.identifier = identifier;
    }
    if (auto* types =
            typeStrip_->findChild<QComboBox*>(QStringLiteral("cbColumnType%1").arg(column + 1))) {
        const QString name =
            identifier == nullptr
                ? QString()
                : QString::fromUtf8(identifier->name.data(),
                                    static_cast<qsizetype>(identifier->name.size()));
        types->setCurrentIndex(types->findData(name));
    }
    StartCheck();
}

void ListCheckWindow::StartCheck() {
    if (!document_)
        return;
    // The worker gets copies of the document pointer and the choices, so later changes to
    // document_ or choices_ do not reach a running check.
    const auto document = document_;
    const auto choices = choices_;
    const std::size_t firstRow = hasHeader_ ? 1 : 0;
    StartWork(
        QStringLiteral("A verificar %1...").arg(listName_), document->table.RowCount(),
        [this, document, choices, firstRow](std::stop_token stop, std::atomic<std::size_t>& done) {
            auto checked = ::lists::CheckColumns(
                document->table, firstRow, choices, stop,
                [](void* counter, std::size_t rows) {
                    static_cast<std::atomic<std::size_t>*>(counter)->store(rows);
                },
                &done);
            // The vector is wrapped in a shared_ptr so the closure stays copyable for
            // std::function; the vector is then moved into the model once.
            auto shared = std::make_shared<std::vector<::lists::CheckedColumn>>(std::move(checked));
            return std::function<void()>([this, shared] {
                model_->SetVerdicts(std::move(*shared));
                // The model's filter is set from the box again, so after the reset its rows follow
                // the new verdicts and the current tick.
                model_->SetProblemsOnly(problemsOnly_->isChecked());
                for (QWidget* widget : needList_)
                    widget->setEnabled(true);
                // ShowCounts runs last, so the counts and the status describe the verdicts just
                // installed.
                ShowCounts();
            });
        });
}

// Verdict columns wide enough for the usual reasons; the whole reason is in the tooltip.
void ListCheckWindow::WidenVerdictColumns() {
    // The width is that of a sample reason in the table's font. Longer reasons are elided, and the
    // tooltip carries the whole text.
    const int wide = table_->fontMetrics().horizontalAdvance(
        QStringLiteral("inválido: dígito de controlo errado: esperado 9  "));
    for (int column = 0; column < model_->columnCount(); ++column) {
        std::size_t row = 0;
        const ::lists::CheckedColumn* checked = nullptr;
        // A column is widened when its header ends in the marker that headerData adds and
        // CheckedCellAt finds a checked column for its first row. An empty view leaves all widths
        // unchanged.
        const bool verdict = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                                 .toString()
                                 .endsWith(QStringLiteral("(verificação)"));
        if (verdict && model_->rowCount() > 0 &&
            model_->CheckedCellAt(model_->index(0, column), row, checked))
            table_->setColumnWidth(column, wide);
    }
}

void ListCheckWindow::ShowCounts() {
    QStringList lines;
    std::size_t problems = 0;
    for (const ::lists::CheckedColumn& column : model_->Checked()) {
        // counts[0], counts[1] and counts[2] are shown as valid, invalid and badly formed, in that
        // order. problems adds up Problems() over all checked columns.
        lines << QStringLiteral("%1 (%2): %3, %4, %5")
                     .arg(
                         QString::fromStdString(
                             ::lists::ColumnName(document_->table, hasHeader_, column.column)),
                         QString::fromUtf8(column.identifier->title.data(),
                                           static_cast<qsizetype>(column.identifier->title.size())),
                         Counted(column.counts[0], "válido", "válidos"),
                         Counted(column.counts[1], "inválido", "inválidos"),
                         Counted(column.counts[2], "com formato inválido", "com formato inválido"));
        problems += column.Problems();
    }
    // With no checked column, the counts line says so and the status reports no problems.
    counts_->setText(lines.isEmpty() ? QStringLiteral("Nenhuma coluna verificada: escolha o tipo "
                                                      "de uma coluna.")
                                     : lines.join(QStringLiteral("\n")));
    ShowStatus(problems == 0 ? QStringLiteral("%1: sem problemas.").arg(listName_)
                             : QStringLiteral("%1: %2 com problemas.")
                                   .arg(listName_, Counted(problems, "valor", "valores")));
}

void ListCheckWindow::SetProblemsOnly(bool problemsOnly) {
    // When the box disagrees, only the box is changed, and toggled re-enters with matching states.
    // The model is updated only in the else branch, so each change reaches it once.
    if (problemsOnly_->isChecked() != problemsOnly)
        problemsOnly_->setChecked(problemsOnly); // comes back here through toggled
    else {
        model_->SetProblemsOnly(problemsOnly);
        WidenVerdictColumns(); // a reset model gives its columns their first widths again
    }
}

void ListCheckWindow::ExportTo(const QString& path) {
    if (!document_)
        return;
    const auto document = document_;
    const bool hasHeader = hasHeader_;
    // The verdicts are copied from the model into a shared const vector, so the worker reads a
    // fixed snapshot.
    auto checked = std::make_shared<const std::vector<::lists::CheckedColumn>>(model_->Checked());
    const std::string target = QFile::encodeName(path).toStdString();
    const std::string source = QFile::encodeName(path_).toStdString();
    StartWork(QStringLiteral("A exportar..."), 0,
              [this, document, hasHeader, checked, target, source,
               path](std::stop_token, std::atomic<std::size_t>&) {
                  const ::lists::OutputFormat format = ::lists::OutputFormatFor(target);
                  // A pasted list has no source path, so only a list loaded from a file is
                  // required to differ from the export target.
                  if (!source.empty())
                      ::lists::RequireDistinctOutput(source, target);
                  ::lists::WriteAnnotatedCopy(target, format, *document, hasHeader, *checked);
                  return std::function<void()>([this, path] {
                      ShowStatus(QStringLiteral("Cópia anotada gravada em %1.").arg(path));
                  });
              });
}

// Returns false when there is no list or the PDF cannot be written; the error appears in the
// status line. The report is built and written on the GUI thread, not through StartWork.
bool ListCheckWindow::SaveReportPdfTo(const QString& path) {
    if (!document_)
        return false;
    const QString html = ReportHtml(listName_, *document_, hasHeader_, model_->Checked());
    if (!SaveReportPdf(path, html)) {
        ShowError(QStringLiteral("Não foi possível gravar o relatório em %1.").arg(path));
        return false;
    }
    ShowStatus(QStringLiteral("Relatório gravado em %1.").arg(path));
    return true;
}

void ListCheckWindow::OnDoubleClick(const QModelIndex& index) {
    std::size_t row = 0;
    const ::lists::CheckedColumn* column = nullptr;
    if (!model_->CheckedCellAt(index, row, column))
        return;
    // Emits the identifier's name and the raw cell text. A double-click on the plain list column
    // of a checked column also qualifies, because CheckedCellAt returns true for it.
    const std::string_view cell = document_->table.Cell(row, column->column);
    emit OpenNumberRequested(
        QString::fromUtf8(column->identifier->name.data(),
                          static_cast<qsizetype>(column->identifier->name.size())),
        QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
}

void ListCheckWindow::AskOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir lista"), QString(),
        QStringLiteral("Listas (*.csv *.txt *.xlsx *.ods);;Todos os ficheiros (*)"));
    if (!path.isEmpty())
        OpenFile(path);
}

void ListCheckWindow::AskExport() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Exportar cópia anotada"), QString(),
                                     QStringLiteral("CSV (*.csv);;Livro XLSX (*.xlsx)"));
    if (!path.isEmpty())
        ExportTo(path);
}

void ListCheckWindow::AskPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The report HTML is rebuilt from the current document and verdicts each time a print is
    // accepted.
    if (dialog.exec() == QDialog::Accepted)
        PrintReport(printer, ReportHtml(listName_, *document_, hasHeader_, model_->Checked()));
}

void ListCheckWindow::AskPdf() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Relatório em PDF"),
                                                      QString(), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        SaveReportPdfTo(path);
}

void ListCheckWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only the first URL is examined, and the drag is accepted only when it is a local file; the
    // drop then opens that one file.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile())
        event->acceptProposedAction();
}

void ListCheckWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
        OpenFile(urls.first().toLocalFile());
    }
}

void ListCheckWindow::closeEvent(QCloseEvent* event) {
    // Closing asks any running work to stop but does not wait for it; the destructor's
    // request_stop and the jthread's join do the waiting.
    Cancel();
    QWidget::closeEvent(event);
}

} // namespace ui::lists
