# The browser page: tankbattle.js, tankbattle.wasm and tankbattle.data (the packed assets and
# fonts) beside index.html, in TB_WEB_OUTPUT, which any static file server can serve.
set(TB_WEB_OUTPUT "${PROJECT_BINARY_DIR}/page" CACHE PATH "Folder the browser page is written to")
set(page ${PROJECT_SOURCE_DIR}/app/web)
set_target_properties(tankbattle PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TB_WEB_OUTPUT})
# The game's data lands in the page's file system where the native build has it: the assets
# at /assets (TANKBATTLE_ASSETS is set by the page), the fonts at the system's font paths.
set(fonts /usr/share/fonts/truetype/dejavu)
target_link_options(tankbattle PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=128MB
    -sTOTAL_STACK=8MB
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
    -sEXPORTED_FUNCTIONS=_main,_free,_malloc
    --pre-js ${page}/pre.js
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
# Navigation meshes: the browser has no Recast to build them with, so the native game bakes
# its cache files of each map (scripts/web.sh) and the page carries them where its cache is
# (TANKBATTLE_CACHE, set by the page).
set(TB_WEB_NAVMESH "" CACHE PATH "Folder of the navigation mesh cache files baked natively")
if(TB_WEB_NAVMESH)
    target_link_options(tankbattle PRIVATE "SHELL:--preload-file ${TB_WEB_NAVMESH}@/navmesh")
    file(GLOB navmesh_files CONFIGURE_DEPENDS ${TB_WEB_NAVMESH}/*.navmesh)
    set_property(TARGET tankbattle APPEND PROPERTY LINK_DEPENDS ${navmesh_files})
endif()
# The packed data is made at the link: a changed asset links again.
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET tankbattle APPEND PROPERTY LINK_DEPENDS ${page}/pre.js ${asset_files})
# The page itself, next to what the link writes.
add_custom_command(OUTPUT ${TB_WEB_OUTPUT}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${page}/index.html ${TB_WEB_OUTPUT}/index.html
    DEPENDS ${page}/index.html)
add_custom_target(web_page DEPENDS ${TB_WEB_OUTPUT}/index.html)
add_dependencies(tankbattle web_page)
# Crash reports need signals and a child process: the browser's stand-in takes their place.
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/CrashReport.cpp PROPERTIES
    HEADER_FILE_ONLY ON)
target_sources(tankbattle PRIVATE ${page}/CrashReportWeb.cpp)
