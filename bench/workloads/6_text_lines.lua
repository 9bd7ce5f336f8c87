local t = string.rep("alpha beta gamma delta epsilon zeta eta theta rho;", 200000)
t = t:gsub("gamma", "GAMMA RAY")
print(#t)
local lines = {}
for line in t:gmatch("([^;]*);") do lines[#lines + 1] = line end
local c = 0
for _, line in ipairs(lines) do c = c + 1 end
print(c)
