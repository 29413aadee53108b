#!/usr/bin/env python3
"""Runs the demo program and the README's example program as a user would.

  demo_test.py --build DIR --java JAVA --javac JAVAC --source DIR MODE

MODE is one of
  headless  no DISPLAY: status 0, a PNG of the frame, all seven elements found
  skip      an element left out: status 1 and the self-check names it missing
  window    under the X server in DISPLAY: animates, is resized, shows the
            scene on the screen (captured and checked), exits cleanly
  readme    the example program of README.md, compiled and run as written with
            only the two jars, then switched to the other build by its one line;
            then its shader example the same way, with either build
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

ELEMENTS = ["lit GLU quadrics", "tessellated polygon with a hole", "3D solid vector text", "text console",
            "3D wired vector text", "GLSL rings via VBO, VAO and FBO", "masked bitmap-font line"]


def fail(msg, out=""):
    print(out)
    print("FAIL: " + msg)
    sys.exit(1)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail(path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def run(cmd, cwd, env, timeout=240):
    print("$ " + " ".join(cmd))
    p = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       timeout=timeout)
    return p.returncode, p.stdout


def no_jni_warnings(out):
    # -Xcheck:jni reports misuse as "WARNING in native method" or a fatal error.
    if "WARNING in native method" in out or "FATAL ERROR in native method" in out:
        fail("the checking VM reported JNI misuse", out)


def self_check(out, missing=()):
    for e in ELEMENTS:
        want = "MISSING" if e in missing else "found"
        if not re.search(r"^self-check: %s\s+%s\s" % (want, re.escape(e)), out, re.M):
            fail("self-check line '%s %s' absent" % (want, e), out)
    want = "self-check: %d of %d elements found" % (len(ELEMENTS) - len(missing), len(ELEMENTS))
    if want not in out:
        fail("no '%s'" % want, out)


def demo(a, args, env, cwd):
    return run([a.java, "-Xcheck:jni", "-Djava.library.path=" + os.path.join(a.build, "lib"), "-jar",
                os.path.join(a.build, "demo.jar")] + args, cwd, env)


def headless(a, env, cwd):
    env.pop("DISPLAY", None)
    rc, out = demo(a, [], env, cwd)
    if rc != 0:
        fail("status %d" % rc, out)
    no_jni_warnings(out)
    self_check(out)
    if not re.search(r"^GL renderer: \S", out, re.M):
        fail("no GL renderer line", out)
    if not re.search(r"^time per frame: [0-9.]+ ms", out, re.M):
        fail("no time per frame", out)
    png = os.path.join(cwd, "demo.png")
    if not os.path.exists(png):
        fail("no demo.png in the current directory", out)
    if png_size(png) != (640, 480):
        fail("demo.png is %dx%d" % png_size(png), out)
    # An explicit path and size.
    rc, out = demo(a, ["--size", "400x300", "--frames", "5", "sub.png"], env, cwd)
    if rc != 0 or png_size(os.path.join(cwd, "sub.png")) != (400, 300):
        fail("the given path and size were not honoured", out)
    self_check(out)
    print(out)


def skip(a, env, cwd):
    env.pop("DISPLAY", None)
    for element, label in (("polygon", "tessellated polygon with a hole"), ("bitmap", "masked bitmap-font line")):
        rc, out = demo(a, ["--skip", element, "--frames", "3"], env, cwd)
        if rc != 1:
            fail("status %d with %s left out" % (rc, element), out)
        self_check(out, missing=(label,))
        print(out)


def window(a, env, cwd):
    if not env.get("DISPLAY"):
        fail("needs an X server in DISPLAY")
    rc, out = demo(a, ["--window", "--frames", "80", "--resize-to", "720x540", "--screenshot", "shot.png"], env,
                   cwd)
    if rc != 0:
        fail("status %d" % rc, out)
    no_jni_warnings(out)
    for line in ("canvas 640x480", "canvas 720x540", "screen shows the canvas 720x540", "window closed after"):
        if line not in out:
            fail("no '%s'" % line, out)
    self_check(out)
    if png_size(os.path.join(cwd, "shot.png")) != (720, 540):
        fail("the screen capture has the wrong size", out)
    print(out)


def readme_block(text, marker, lang):
    m = re.search(r"<!-- %s -->\s*```%s\n(.*?)```" % (re.escape(marker), lang), text, re.S)
    if not m:
        fail("README.md has no block marked '%s'" % marker)
    return m.group(1)


def run_example(a, env, folder, name, code, cmds, expect):
    """Writes the program into folder, runs the README's commands there and checks the output."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write(code)
    status = 0
    out_all = ""
    for line in cmds:
        argv = [w.replace("build/", a.build.rstrip("/") + "/") for w in line.split()]
        argv[0] = {"javac": a.javac, "java": a.java}.get(argv[0], argv[0])
        if argv[0] == a.java:
            argv.insert(1, "-Xcheck:jni")
        rc, out = run(argv, folder, env)
        out_all += out
        status |= rc
    if status != 0:
        fail("the example did not compile or run", out_all)
    no_jni_warnings(out_all)
    for line in expect:
        # Lines of the expected output, with "..." standing for what the machine decides.
        pattern = "^" + ".*".join(re.escape(p) for p in line.split("...")) + "$"
        if not re.search(pattern, out_all, re.M):
            fail("output line '%s' not printed" % line, out_all)
    print(out_all)


def readme(a, env, cwd):
    env.pop("DISPLAY", None)
    env.pop("LD_LIBRARY_PATH", None)
    env["XDG_CACHE_HOME"] = os.path.join(cwd, "cache")  # where Natives puts the library
    text = open(os.path.join(a.source, "README.md"), encoding="utf-8").read()
    m = re.search(r"<!-- example: (\S+) -->\s*```java\n(.*?)```", text, re.S)
    if not m:
        fail("README.md has no marked example program")
    name, code = m.group(1), m.group(2)
    # The commands the README gives, with build/ standing for this build folder.
    cmds = [l.strip() for l in readme_block(text, "example commands", "sh").strip().splitlines()
            if l.strip() and not l.strip().startswith("#")]
    for line in cmds:
        if "java.library.path" in line:
            fail("the example's commands set a library path: " + line)
        if line.startswith("java ") and "-cp" in line.split():
            cp = line.split()[line.split().index("-cp") + 1].split(":")
            if sorted(cp) != sorted(["build/tavoro.jar", "build/tavoro-natives-linux-x86_64.jar", "."]):
                fail("the example runs with more than the two jars: " + line)
    expect = readme_block(text, "example output", "").strip().splitlines()
    run_example(a, env, os.path.join(cwd, "plain"), name, code, cmds, expect)

    # The other build, by the one line the README gives.
    switch = readme_block(text, "example switch", "java").strip("\n").splitlines()
    if len(switch) != 1:
        fail("the switch to the other build is not one line")
    lines = code.splitlines(True)
    at = [i for i, l in enumerate(lines) if "Natives.load(" in l]
    if len(at) != 1:
        fail("the example has not exactly one line with Natives.load")
    lines[at[0]] = switch[0] + "\n"
    run_example(a, env, os.path.join(cwd, "diagnostic"), name, "".join(lines), cmds, expect)
    if len(os.listdir(env["XDG_CACHE_HOME"] + "/tavoro/natives")) != 2:
        fail("the two builds did not come from the natives jar")

    # The shader example, with the same commands for its own class name.
    m = re.search(r"<!-- shader example: (\S+) -->\s*```java\n(.*?)```", text, re.S)
    if not m:
        fail("README.md has no marked shader example")
    shader_name, shader_code = m.group(1), m.group(2)
    shader_cmds = [c.replace(name[:-5], shader_name[:-5]) for c in cmds]
    shader_expect = readme_block(text, "shader example output", "").strip().splitlines()
    for build in ("TavoroZekTvoJNI13nf", "TavoroZekTvoJNI13tst"):
        if 'Natives.load("TavoroZekTvoJNI13nf")' not in shader_code:
            fail("the shader example does not load the plain build")
        run_example(a, env, os.path.join(cwd, "shader-" + build), shader_name,
                    shader_code.replace("TavoroZekTvoJNI13nf", build), shader_cmds, shader_expect)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--java", required=True)
    p.add_argument("--javac", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("mode", choices=["headless", "skip", "window", "readme"])
    a = p.parse_args()
    env = dict(os.environ)
    with tempfile.TemporaryDirectory(prefix="demo-test-") as cwd:
        {"headless": headless, "skip": skip, "window": window, "readme": readme}[a.mode](a, env, cwd)
    print("PASS")


if __name__ == "__main__":
    main()
