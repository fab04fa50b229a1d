"""The example's maps opened by an outside reader, meshio: the VTK file of the PARA format
and the Tecplot file of the TEC format (cell values, VERTEX = 0), each compared with the
ZANC map of the same run: the number of points (the nodes of the 2DM mesh), the number of
cells, and the water depth of every cell.

meshio's Tecplot reader finds the coordinates only under the names X and Y, does not know
the DT record, and reads a VARLOCATION set only in brackets ([5]=CELLCENTERED); the test
gives it the file with those three things changed and nothing else.

Usage: read_maps_with_meshio.py ZAN2D_PRE ZAN2D EXAMPLE_INPUT_FOLDER
Exit status 77 (a skipped test) when meshio is not installed."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import meshio
except ImportError:
    print("python3-meshio is not installed: the outside reader's check is skipped")
    sys.exit(77)

CASE = "river_reach"
DEPTH = "Water_Depth_m"


def run_case(pre, solver, source, folder, answer, dip):
    os.makedirs(folder)
    for name in os.listdir(source):
        shutil.copy(os.path.join(source, name), folder)
    script_path = os.path.join(folder, CASE + "_SIF.dat")
    with open(script_path) as f:
        script = f.read()
    assert "\nZANC SI\n" in script
    with open(script_path, "w") as f:
        f.write(script.replace("\nZANC SI\n", "\n" + answer + "\n"))
    with open(os.path.join(folder, CASE + "_DIP.dat"), "w") as f:
        f.write(dip + "\n")
    for program in (pre, solver):
        with open(os.path.join(folder, "screen.txt"), "w") as screen:
            status = subprocess.run([program, CASE], cwd=folder, stdin=subprocess.DEVNULL, stdout=screen).returncode
        if status != 0:
            with open(os.path.join(folder, "screen.txt")) as screen:
                print(screen.read()[-3000:])
            sys.exit("%s ended with status %d" % (program, status))


def zanc_depths(path):
    with open(path) as f:
        lines = f.read().splitlines()
    titles = [t.strip() for t in lines[0].split(",")]
    column = titles.index(DEPTH)
    return [float(line.split(",")[column]) for line in lines[1:]]


def nodes_of_2dm(path):
    with open(path) as f:
        return sum(1 for line in f if line.startswith("ND "))


def for_meshio(tecplot_text):
    lines = tecplot_text.split("\n")
    out = []
    for line in lines:
        if line.startswith("DT=("):
            continue
        if line.lstrip().startswith("VARIABLES"):
            head, names = line.split("=", 1)
            names = names.split()
            names[0], names[1] = "X", "Y"
            line = head + "= " + " ".join(names)
        elif "CELLCENTERED" in line:
            line = re.sub(r"(\d+)=CELLCENTERED", r"[\1]=CELLCENTERED", line)
        out.append(line)
    return "\n".join(out)


def expect_same(name, got, expected):
    if len(got) != len(expected):
        sys.exit("%s: %d values, the ZANC map has %d" % (name, len(got), len(expected)))
    worst = max(abs(a - b) for a, b in zip(got, expected))
    if worst > 1e-8:
        sys.exit("%s differs from the ZANC map by up to %g" % (name, worst))


def main():
    pre, solver, source = (os.path.abspath(a) for a in sys.argv[1:4])
    top = tempfile.mkdtemp(prefix="zan_meshio_")
    try:
        dip = "&DATAC NTSTEP = 3, VERTEX = 0 /"
        runs = {}
        for answer in ("ZANC SI", "PARA SI", "TEC SI"):
            folder = os.path.join(top, answer.split()[0])
            run_case(pre, solver, source, folder, answer, dip)
            runs[answer.split()[0]] = folder
        depths = zanc_depths(os.path.join(runs["ZANC"], CASE + "_ZANC1.dat"))
        nodes = nodes_of_2dm(os.path.join(source, CASE + ".2dm"))

        vtk = meshio.read(os.path.join(runs["PARA"], CASE + "_ascii1.vtk"))
        cells = sum(len(block.data) for block in vtk.cells)
        if len(vtk.points) != nodes or cells != len(depths):
            sys.exit("VTK: %d points and %d cells, the case has %d and %d" % (len(vtk.points), cells, nodes, len(depths)))
        expect_same("VTK " + DEPTH, [v for block in vtk.cell_data[DEPTH] for v in block], depths)

        with open(os.path.join(runs["TEC"], CASE + "_TEC1.dat")) as f:
            adapted = os.path.join(top, "adapted.dat")
            with open(adapted, "w") as g:
                g.write(for_meshio(f.read()))
        tec = meshio.read(adapted, file_format="tecplot")
        cells = sum(len(block.data) for block in tec.cells)
        if len(tec.points) != nodes or cells != len(depths):
            sys.exit("Tecplot: %d points and %d cells, the case has %d and %d" % (len(tec.points), cells, nodes, len(depths)))
        expect_same("Tecplot " + DEPTH, [v for block in tec.cell_data[DEPTH] for v in block], depths)
        print("meshio read %d points and %d cells from the VTK and the Tecplot map; the depths are the ZANC map's"
              % (nodes, len(depths)))
    finally:
        shutil.rmtree(top, ignore_errors=True)


main()
