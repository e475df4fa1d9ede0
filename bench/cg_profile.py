"""Reads a callgrind profile and splits its cost among owners of code.

Every function with its own instructions (self cost) is given to an owner:
either named by a rule (`classify`) or, for shared helpers such as `memcpy`,
`malloc` or a generic `core` function, shared among the owners of its callers
in proportion to what each call cost. Only self costs are summed, so nothing
is counted twice, however the calls nest.
"""
import re
from collections import defaultdict

_NAMED = re.compile(r"^\((\d+)\)(?: (.*))?$")


class Profile:
    def __init__(self):
        self.total = 0
        self.self_cost = defaultdict(int)   # fn -> Ir
        self.calls = defaultdict(int)       # (caller, callee) -> inclusive Ir
        self.call_count = defaultdict(int)  # callee -> times called
        self.obj = {}                       # fn -> object file
        self.file = {}                      # fn -> source file


def _name(table, value):
    """Resolves callgrind's name compression: `(3) name` defines, `(3)` uses."""
    m = _NAMED.match(value)
    if not m:
        return value
    key, name = m.group(1), m.group(2)
    if name is not None:
        table[key] = name
    return table.get(key, value)


def _total(line):
    """The count on a `summary:` or `totals:` line; None for any other."""
    if line.startswith(("summary:", "totals:")):
        return int(line.split()[1])
    return None


def total(path):
    """A profile's total alone, without reading its functions; None if it
    has none."""
    counts = []
    with open(path) as f:
        for line in f:
            count = _total(line)
            if count is not None:
                counts.append(count)
    return max(counts) if counts else None


def parse(path):
    prof = Profile()
    tables = defaultdict(dict)
    ob = fl = fn = None
    cob = cfl = cfn = None
    pending_call = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            head = line[0]
            if head.isdigit() or head in "+-*":
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                if pending_call:
                    prof.calls[(fn, cfn)] += cost
                    if cfn not in prof.obj and cob:
                        prof.obj[cfn] = cob
                    if cfn not in prof.file and cfl:
                        prof.file[cfn] = cfl
                    pending_call = False
                    # `cob=` and `cfi=` name the callee of one call only: a
                    # call written without them is to the caller's object
                    # and file.
                    cob, cfl = ob, fl
                else:
                    prof.self_cost[fn] += cost
                continue
            count = _total(line)
            if count is not None:
                prof.total = max(prof.total, count)
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                ob = _name(tables["ob"], value)
            elif key == "fl":
                fl = _name(tables["fl"], value)
            elif key in ("fi", "fe"):
                _name(tables["fl"], value)
            elif key == "fn":
                fn = _name(tables["fn"], value)
                prof.obj.setdefault(fn, ob)
                prof.file.setdefault(fn, fl)
                cob, cfl = ob, fl
            elif key == "cob":
                cob = _name(tables["ob"], value)
            elif key in ("cfi", "cfl"):
                cfl = _name(tables["fl"], value)
            elif key == "cfn":
                cfn = _name(tables["fn"], value)
            elif key == "calls":
                pending_call = True
                prof.call_count[cfn] += int(value.split()[0])
    return prof


def _base_name(fn):
    # `f'2` is callgrind's name for the second level of a recursion of f.
    return re.sub(r"'\d+$", "", fn or "")


def shares(prof, classify):
    """Owner -> Ir, where classify(name, obj, file) names an owner or None."""
    callers = defaultdict(list)
    for (caller, callee), cost in prof.calls.items():
        if cost > 0 and caller != callee:
            callers[callee].append((caller, cost))
    memo, busy = {}, set()

    def owners(fn):
        if fn in memo:
            return memo[fn]
        owner = classify(_base_name(fn), prof.obj.get(fn) or "", prof.file.get(fn) or "")
        if owner is not None:
            memo[fn] = {owner: 1.0}
            return memo[fn]
        busy.add(fn)
        mix, weight = defaultdict(float), 0
        for caller, cost in callers.get(fn, ()):
            if caller in busy:
                continue
            for o, part in owners(caller).items():
                mix[o] += part * cost
            weight += cost
        busy.discard(fn)
        result = {o: v / weight for o, v in mix.items()} if weight else {"unattributed": 1.0}
        memo[fn] = result
        return result

    totals = defaultdict(float)
    for fn, cost in prof.self_cost.items():
        if cost:
            for o, part in owners(fn).items():
                totals[o] += part * cost
    return dict(totals)
