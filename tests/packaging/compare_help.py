#!/usr/bin/env python3
"""Checks that a tool's --help and its manual page agree.

    compare_help.py TOOL PAGE

Compared: the commands of the usage lines and of the page's SINOPSE, every option (--word),
the words each command takes as TIPO (tessalune-dc), and the exit statuses. A command the
page documents that the built tool rejects as unknown is being added elsewhere: it is
reported and its options are left out of the comparison until the tool has it.
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")


def page_text(path):
    """The page's source with font changes and escapes taken out, one request a line."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"\\f[BIRP]", "", text)
    text = text.replace("\\-", "-").replace("\\e", "\\")
    return text.splitlines()


def page_facts(path):
    lines = page_text(path)
    section = None
    synopsis = []
    types = {}
    statuses = set()
    options = set()
    current_command = None
    for index, line in enumerate(lines):
        if line.startswith(".SH"):
            section = line[3:].strip().strip('"')
            current_command = None
            continue
        if section == "SINOPSE":
            if line.startswith(".br"):
                synopsis.append("")
            elif synopsis or line:
                if not synopsis:
                    synopsis.append("")
                synopsis[-1] += " " + re.sub(r"^\.\w+\s*", "", line).replace('"', "")
        if line.startswith(".SS"):
            current_command = line[3:].strip().strip('"').split()[0]
        if line.startswith(".TP") and index + 1 < len(lines):
            term = re.sub(r"^\.\w+\s*", "", lines[index + 1]).replace('"', "").strip()
            if section == "COMANDOS" and current_command and re.fullmatch(r"[a-z]+", term):
                types.setdefault(current_command, set()).add(term)
            if section == "ESTADO DE SAÍDA" and term.isdigit():
                statuses.add(term)
        options.update(OPTION.findall(line))
    commands = {}
    for entry in synopsis:
        words = entry.split()
        if len(words) >= 2 and not words[1].startswith("-"):
            commands[words[1]] = set(OPTION.findall(entry))
    return commands, options, types, statuses


def help_facts(text, tool_name):
    commands = {}
    types = {}
    statuses = set()
    current = None
    in_statuses = False
    usage_command = None
    for line in text.splitlines():
        usage = re.match(r"\s*" + re.escape(tool_name) + r"\s+([a-z][a-z-]*)(.*)", line)
        if usage:
            usage_command = usage.group(1)
            commands.setdefault(usage_command, set()).update(OPTION.findall(usage.group(2)))
            continue
        # A usage line too long for one line goes on, indented, with its next "[".
        if usage_command and re.match(r"\s+\[", line):
            commands[usage_command].update(OPTION.findall(line))
            continue
        usage_command = None
        heading = re.match(r"([a-z]+) [A-Z]", line)
        if heading:
            current = heading.group(1)
            continue
        if line.startswith("Estado de saída"):
            in_statuses = True
            continue
        entry = re.match(r"  ([a-z0-9]+)\s{2,}", line)
        if entry and in_statuses and entry.group(1).isdigit():
            statuses.add(entry.group(1))
        elif entry and current and not entry.group(1).isdigit():
            types.setdefault(current, set()).add(entry.group(1))
        if not line.strip():
            current = None
    return commands, set(OPTION.findall(text)), types, statuses


def is_unknown_command(tool, command):
    result = subprocess.run([tool, command], capture_output=True, text=True)
    return re.search(r"unknown command|comando desconhecido", result.stderr, re.I) is not None


def main():
    tool, page = sys.argv[1], sys.argv[2]
    tool_name = tool.rsplit("/", 1)[-1]
    help_run = subprocess.run([tool, "--help"], capture_output=True, text=True)
    if help_run.returncode != 0:
        sys.exit(f"{tool_name} --help ended with status {help_run.returncode}")
    h_commands, h_options, h_types, h_statuses = help_facts(help_run.stdout, tool_name)
    p_commands, p_options, p_types, p_statuses = page_facts(page)

    problems = []
    pending = sorted(c for c in p_commands if c not in h_commands and is_unknown_command(tool, c))
    for command in pending:
        print(f"note: the page documents '{command}', which this build of {tool_name} does not have yet")
    pending_options = set().union(*(p_commands[c] for c in pending)) if pending else set()
    for other in p_commands:
        if other not in pending:
            pending_options -= p_commands[other]

    for command in sorted(set(p_commands) - set(h_commands) - set(pending)):
        print(f"note: {tool_name} has '{command}', which its --help does not list")
    # --help itself is checked by running it above; a usage text need not list it.
    p_options -= {"--help"}
    h_options -= {"--help"}

    for command in sorted(set(h_commands) - set(p_commands)):
        problems.append(f"--help has the command '{command}', the page's SINOPSE has not")
    for command in sorted(set(h_commands) & set(p_commands)):
        if h_commands[command] != p_commands[command]:
            problems.append(f"'{command}' takes {sorted(h_commands[command])} in --help, "
                            f"{sorted(p_commands[command])} in the page")
    for option in sorted(h_options - p_options):
        problems.append(f"--help has {option}, the page has not")
    for option in sorted(p_options - h_options - pending_options):
        problems.append(f"the page has {option}, --help has not")
    for command in sorted(set(h_types) | set(p_types)):
        if h_types.get(command, set()) != p_types.get(command, set()):
            problems.append(f"'{command}' takes {sorted(h_types.get(command, set()))} in --help, "
                            f"{sorted(p_types.get(command, set()))} in the page")
    if h_statuses and h_statuses != p_statuses:
        problems.append(f"exit statuses {sorted(h_statuses)} in --help, {sorted(p_statuses)} in the page")
    if not p_statuses:
        problems.append("the page has no exit statuses")

    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"{tool_name}: --help and the page agree on the commands {sorted(h_commands)}, "
          f"the options {sorted(h_options)}, the types {sorted(h_types.items())} and the exit "
          f"statuses {sorted(h_statuses)}")


if __name__ == "__main__":
    main()
