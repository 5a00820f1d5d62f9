# Run as a test: the Python module as pip users get it, offline, with
# Debian's build tools. From a copy of the source tree (so that the tree
# itself is left as it was):
#   - `python3 -m build --no-isolation --wheel` makes a wheel that carries
#     the module, firdesign.pyi and py.typed; pip installs that wheel into a
#     --system-site-packages virtual environment, where a design runs and
#     __version__ is the project's version;
#   - `pip install --no-build-isolation` of the source tree into another such
#     environment works, and the module's tests pass against that install.
#   -DSOURCE=source folder -DBUILD=build folder (the programs the tests run)
#   -DPYTHON=Debian's python3 -DVERSION=x.y.z
# Without Debian's packaging tools the test is skipped, as the module is
# where its own prerequisites are missing.
execute_process(COMMAND ${PYTHON} -c "import setuptools, wheel, build, ensurepip, pip" RESULT_VARIABLE missing
                OUTPUT_QUIET ERROR_QUIET)
if(missing)
  message("pip install not tested: python3-build, python3-venv, python3-pip, python3-setuptools or python3-wheel missing")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/check_scratch.cmake)

# The tree without its build folders, the Python build's leftovers and git.
file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(entry ${entries})
  if(NOT entry MATCHES "^(build.*|dist|.*\\.egg-info)$")
    file(COPY ${SOURCE}/${entry} DESTINATION ${work}/src)
  endif()
endforeach()
file(GLOB hidden RELATIVE ${SOURCE} ${SOURCE}/.*)
foreach(entry ${hidden})
  if(NOT entry STREQUAL ".git")
    file(COPY ${SOURCE}/${entry} DESTINATION ${work}/src)
  endif()
endforeach()

# No index, no download: everything comes from the system's packages.
set(ENV{PIP_NO_INDEX} 1)
set(ENV{PIP_NO_CACHE_DIR} 1)
set(ENV{PIP_DISABLE_PIP_VERSION_CHECK} 1)
set(ENV{PYTHONDONTWRITEBYTECODE} 1)
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 4)
unset(ENV{PYTHONPATH})

# Runs a design with the given environment's python3 and checks where the
# module came from and its version.
file(WRITE ${work}/check_import.py [[
import firdesign
design = firdesign.remez(11, [0, 0.125, 0.25, 0.5], [1, 0])
print(firdesign.__file__)
print(len(design.taps))
print(getattr(firdesign, "__version__", "none"))
]])
macro(check_import venv)
  run(${venv}/bin/python3 ${work}/check_import.py WORKING_DIRECTORY ${work})
  string(REPLACE "\n" ";" lines "${output}")
  list(GET lines 0 file)
  list(GET lines 1 taps)
  list(GET lines 2 version)
  if(NOT file MATCHES "^${venv}/" OR NOT taps STREQUAL "11" OR NOT version STREQUAL "${VERSION}")
    fail("the module installed in ${venv}: ${output}")
  endif()
endmacro()

# The wheel, and an install of it.
run(${PYTHON} -m build --no-isolation --wheel --outdir ${work}/dist ${work}/src)
file(GLOB wheel ${work}/dist/firdesign-${VERSION}-*.whl)
if(NOT wheel)
  fail("python3 -m build made no firdesign ${VERSION} wheel: ${output}")
endif()
run(${CMAKE_COMMAND} -E tar tf ${wheel})
set(members "${output}")
foreach(member module firdesign.pyi py.typed _firdesign_plot.py)
  if(member STREQUAL "module")
    set(pattern "firdesign\\.cpython-[^\n/]*\\.so")
  else()
    string(REPLACE "." "\\." pattern "${member}")
  endif()
  if(NOT members MATCHES "(^|\n)${pattern}\n")
    fail("the wheel lacks its ${member}:\n${members}")
  endif()
endforeach()
run(${PYTHON} -m venv --system-site-packages ${work}/wheel_venv)
run(${work}/wheel_venv/bin/pip install ${wheel})
check_import(${work}/wheel_venv)

# The source tree, and the module's tests against that install.
file(REMOVE_RECURSE ${work}/src/build-python)
run(${PYTHON} -m venv --system-site-packages ${work}/venv)
run(${work}/venv/bin/pip install --no-build-isolation ${work}/src)
check_import(${work}/venv)
set(ENV{FIRDESIGN_PROGRAM_DIR} ${BUILD})
set(ENV{FIRDESIGN_GOLDEN_DIR} ${SOURCE}/tests/golden)
set(ENV{FIRDESIGN_EXAMPLES_DIR} ${SOURCE}/python/examples)
run(${work}/venv/bin/python3 -m unittest discover -s ${SOURCE}/python/tests -t ${SOURCE}/python/tests
    -p "test_*.py" WORKING_DIRECTORY ${SOURCE}/python/tests)
if(NOT errors MATCHES "\nOK[^\n]*\n*$")
  fail("the module's tests against the pip install:\n${errors}")
endif()
file(REMOVE_RECURSE ${work})
