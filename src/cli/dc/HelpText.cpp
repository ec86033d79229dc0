/*
 * Holds the fixed user-facing texts of tessalune-dc: the full usage shown for --help and the
 * one-line pointer added to usage errors. Both are string_views over string literals with static
 * storage, so they stay valid for the whole run. The help text documents the three commands, the
 * value shapes accepted per type and the exit statuses, which the command code must keep matching.
 */
#include "cli/dc/HelpText.h"

namespace dc {

// A raw literal, so line layout and quotes appear exactly as typed. The closing delimiter sits on
// its own line, so the text ends with a newline. The exit statuses listed at the end are 0, 1 and
// 2, the same values main.cpp returns.
const std::string_view HelpText =
    R"help(Utilização:
  tessalune-dc calc TIPO NÚMERO
  tessalune-dc check TIPO [VALOR ...]
  tessalune-dc check-file FICHEIRO [--sheet NOME] [--column N|CABEÇALHO]...
               [--type auto|bi|cc|nif|niss|nuipc|iban] [--out FICHEIRO]
  tessalune-dc --help

Calcula e verifica dígitos de controlo de identificadores portugueses e de IBAN,
com as mesmas regras do programa Tessalune.

calc TIPO NÚMERO   escreve o dígito de controlo do número, numa linha.
  bi      número do Bilhete de Identidade, 1 a 8 dígitos        (12345678)
  nif     os 8 primeiros dígitos do NIF                          (12345678)
  niss    os 10 primeiros dígitos do NISS                        (1234567890)
  nuipc   número do processo e ano, NÚMERO/AA, ano de 00 a 50    (123456/23)

check TIPO [VALOR ...]   verifica cada valor; sem VALOR, lê um valor por linha da
entrada padrão.
  bi      número e dígito de controlo juntos ou separados por um espaço
                                                  (123456789 ou 12345678 9)
  cc      número do Cartão de Cidadão; espaços opcionais, letras maiúsculas ou
          minúsculas                              (99990000 5ZZ7)
  iban    código do país e conta; espaços opcionais   (ES91 2100 0418 4502 0005 1332)
  nif     os 9 dígitos do NIF                     (123456789)
  niss    os 11 dígitos do NISS                   (12345678902)
  nuipc   número/ano.dígito, ano de 00 a 50       (123456/23.2)

Para cada valor é escrita uma linha: o valor tal como foi dado, uma tabulação e
"válido", "inválido" ou "erro: " seguido do motivo.

check-file FICHEIRO   verifica uma lista: um ficheiro CSV ou de texto (separado por
vírgulas, ponto e vírgula, tabulações ou |; UTF-8 ou Windows-1252), um livro XLSX
ou uma folha de cálculo ODS. Os valores são limpos como ao colar na janela
(espaços, traços, pontos, a palavra IBAN, maiúsculas e minúsculas).
  --sheet NOME     a folha do livro (por omissão, a primeira)
  --column N|CABEÇALHO
                   a coluna a verificar, pelo número (1 é a primeira) ou pelo
                   cabeçalho; pode repetir-se. Sem --column, são verificadas as
                   colunas em que se reconhecem identificadores.
  --type TIPO      o tipo dos valores: auto (reconhecido em cada coluna, por
                   omissão), bi, cc, iban, nif, niss ou nuipc
  --out FICHEIRO   escreve uma cópia anotada (CSV ou XLSX, pela extensão): cada
                   coluna verificada é seguida da coluna "<cabeçalho> (verificação)"
                   com "válido", "inválido" ou "formato inválido". O ficheiro lido
                   nunca é alterado.
Sem --out, escreve uma linha por valor com problema,
  linha<TAB>coluna<TAB>valor<TAB>veredicto
(veredicto "inválido" ou "formato inválido", com o motivo), e um resumo por
coluna na saída de erros.

Estado de saída:
  0  todos os valores são válidos (ou o dígito foi calculado)
  1  algum valor é inválido
  2  erro de utilização, valor mal formado, ou ficheiro que não se lê ou escreve
)help";

// Ends in a newline because UsageError appends it as the last line of the error message.
const std::string_view TryHelpText = "Experimente 'tessalune-dc --help'.\n";

} // namespace dc
