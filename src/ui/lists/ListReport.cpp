#include "ui/lists/ListReport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextDocument>

#include <cstdio>

namespace ui::lists {

namespace {

QString Escaped(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

QString CountsTable(const ::lists::Table& table, bool hasHeader,
                    const std::vector<::lists::CheckedColumn>& checked) {
    QString html = QStringLiteral("<table border='1' cellspacing='0' cellpadding='3'>"
                                  "<tr><th>Coluna</th><th>Tipo</th><th>Válidos</th>"
                                  "<th>Inválidos</th><th>Formato inválido</th></tr>");
    for (const ::lists::CheckedColumn& column : checked) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(Escaped(::lists::ColumnName(table, hasHeader, column.column)),
                         Escaped(column.identifier->title))
                    .arg(column.counts[0])
                    .arg(column.counts[1])
                    .arg(column.counts[2]);
    }
    return html + QStringLiteral("</table>");
}

} // namespace

QString ReportHtml(const QString& fileName, const ::lists::ListDocument& document, bool hasHeader,
                   const std::vector<::lists::CheckedColumn>& checked) {
    const ::lists::Table& table = document.table;
    QString html =
        QStringLiteral("<html><body><h2>Verificação de lista</h2>"
                       "<p>Ficheiro: %1<br>Data: %2</p>")
            .arg(fileName.toHtmlEscaped(),
                 QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    html += CountsTable(table, hasHeader, checked);
    html += QStringLiteral("<h3>Linhas com problemas</h3>"
                           "<table border='1' cellspacing='0' cellpadding='3'><tr><th>Linha</th>"
                           "<th>Coluna</th><th>Valor</th><th>Veredicto</th></tr>");
    std::size_t listed = 0;
    std::size_t problems = 0;
    for (std::size_t row = hasHeader ? 1 : 0; row < table.RowCount(); ++row) {
        for (const ::lists::CheckedColumn& column : checked) {
            const ::lists::CellVerdict verdict = column.verdicts[row];
            if (verdict != ::lists::CellVerdict::invalid &&
                verdict != ::lists::CellVerdict::malformed)
                continue;
            ++problems;
            if (listed == ReportRowLimit)
                continue;
            ++listed;
            const std::string_view cell = table.Cell(row, column.column);
            html +=
                QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(table.SourceLine(row))
                    .arg(Escaped(::lists::ColumnName(table, hasHeader, column.column)),
                         Escaped(cell), Escaped(::lists::DescribeCell(*column.identifier, cell)));
        }
    }
    html += QStringLiteral("</table>");
    if (problems == 0)
        html += QStringLiteral("<p>Nenhum valor com problemas.</p>");
    else if (problems > listed)
        html += QStringLiteral("<p>Mais %1 valores com problemas não listados.</p>")
                    .arg(problems - listed);
    return html + QStringLiteral("</body></html>");
}

void PrintReport(QPrinter& printer, const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

bool SaveReportPdf(const QString& path, const QString& html) {
    const QFileInfo target(path);
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return false;
    temporary.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temporary.fileName());
        PrintReport(printer, html);
    }
    QFile::setPermissions(temporary.fileName(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

} // namespace ui::lists
