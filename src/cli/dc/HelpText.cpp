#include "cli/dc/HelpText.h"

namespace dc {

const std::string_view HelpText =
    R"(Utilização:
  tessalune-dc calc TIPO NÚMERO
  tessalune-dc check TIPO [VALOR ...]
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

Estado de saída:
  0  todos os valores são válidos (ou o dígito foi calculado)
  1  algum valor é inválido
  2  erro de utilização ou valor mal formado
)";

const std::string_view TryHelpText = "Experimente 'tessalune-dc --help'.\n";

} // namespace dc
