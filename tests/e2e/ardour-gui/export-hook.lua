-- A hook in Ardour's GUI (on its timers) that exports the session when the test asks: once the
-- file ZOLQJR_EXPORT_TRIGGER appears it is removed and the master bus is exported twice with
-- the preset of tests/e2e/ardour/export (WAV, 32-bit float), into ZOLQJR_EXPORT_FOLDER:
-- stereo.wav with the track "Mono" muted and mono.wav with "Stereo" muted, one stem each.
-- The outcome ("ok" or "failed REASON") goes into ZOLQJR_EXPORT_FOLDER/result.
ardour { ["type"] = "EditorHook", name = "ZOLQjr soak export" }

function signals ()
	return LuaSignal.Set ():add ({ [LuaSignal.LuaTimerDS] = true })
end

function factory (params)
	return function (signal, ref, ...)
		local trigger = os.getenv ("ZOLQJR_EXPORT_TRIGGER")
		local asked = io.open (trigger, "r")
		if not asked then
			return
		end
		asked:close ()
		os.remove (trigger)

		local folder = os.getenv ("ZOLQJR_EXPORT_FOLDER")
		local function muted (name, yes)
			local control = Session:route_by_name (name):mute_control ()
			Session:set_control (control, yes and 1 or 0, PBD.GroupControlDisposition.NoGroup)
			while (control:get_value () ~= 0) ~= yes do
				assert (ARDOUR.LuaAPI.wait_for_process_callback (1, 20000), "the engine does not run")
			end
			-- The mute fades over a few cycles.
			assert (ARDOUR.LuaAPI.wait_for_process_callback (20, 20000), "the engine does not run")
		end
		local function exportAs (name)
			local export = Session:simple_export ()
			assert (export:set_preset ("5b8f0c52-7a3e-4f0e-9f4e-2d7f1c9a6b30"), "the export preset is missing")
			assert (export:check_outputs (), "the session has no master bus to export")
			export:set_folder (folder)
			export:set_name (name)
			assert (export:run_export (), "the export of " .. name .. " failed")
		end

		local done, failure = pcall (function ()
			Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
			while Session:transport_rolling () do
				assert (ARDOUR.LuaAPI.wait_for_process_callback (1, 20000), "the engine does not run")
			end
			muted ("Mono", true)
			exportAs ("stereo")
			muted ("Mono", false)
			muted ("Stereo", true)
			exportAs ("mono")
			muted ("Stereo", false)
		end)

		local result = assert (io.open (folder .. "/result.part", "w"))
		result:write (done and "ok\n" or ("failed " .. tostring (failure) .. "\n"))
		result:close ()
		os.rename (folder .. "/result.part", folder .. "/result")
	end
end
