"""Running the commands the benchmarks measure."""
import subprocess
import sys


def run(cmd, cwd=None, env=None, check=True):
    """Runs `cmd` with its output captured; unless `check` is off, a failure
    shows the end of its stderr and stops the run."""
    proc = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    if check and proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode(errors="replace")[-4000:])
        raise SystemExit("failed: %s" % " ".join(map(str, cmd))[:300])
    return proc
